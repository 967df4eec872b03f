/*
 * Declares the plugin class that Qt finds through its metadata; its state sits in a
 * forward-declared record, so the destructor is defined where that type is complete.
 */
#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace AiAssistant {

struct AiAssistantRecord;

class AiAssistantPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "aiassistant.json")

public:
    AiAssistantPlugin();
    ~AiAssistantPlugin() override;

    void initialize(const QStringList &arguments) override;

private:
    std::unique_ptr<AiAssistantRecord> d;
};

} // namespace AiAssistant
