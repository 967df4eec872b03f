#pragma once

#include <designercore/model/modelids.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QmlExport {

class IndentedStream;
class QmlObjectWriter;

// Types below the project's own ids are the built-in ones; the others are
// components stored in the project.
inline bool isBuiltIn(DesignerCore::TypeId type)
{
    return !Ids::isProjectId(type.internalId());
}

// The object to write: its node, stored type and traits, and the page whose
// files are being written (a page is also its module).
struct ElementInfo
{
    DesignerCore::NodeId node;
    DesignerCore::TypeId type;
    std::uint64_t traits = 0;
    DesignerCore::PageId module;
};

// Decides how one kind of object is written. This base is the default:
// every object as stored.
class ElementWriter
{
public:
    explicit ElementWriter(QmlObjectWriter &objectWriter)
        : m_objectWriter(objectWriter)
    {}
    virtual ~ElementWriter() = default;

    virtual bool accepts(const ElementInfo &info);
    virtual DesignerCore::TypeId exportType(const ElementInfo &info);
    // (qualifier, name): the qualifier names another page's module.
    virtual std::pair<std::string, std::string> typeName(const ElementInfo &info);
    virtual void writeBody(IndentedStream &stream, int indent, const ElementInfo &info);
    virtual bool writesChildren(const ElementInfo &info);
    // An empty name drops the property.
    virtual std::string mapPropertyName(const ElementInfo &info,
                                        DesignerCore::PropertyDeclarationId declaration,
                                        std::string name);

protected:
    QmlObjectWriter &m_objectWriter;
};

// The registry: the default writer and the five special ones, the last
// registered tried first.
class ElementWriters : public ElementWriter
{
public:
    explicit ElementWriters(QmlObjectWriter &objectWriter);
    ~ElementWriters() override;

    ElementWriter &find(const ElementInfo &info);

private:
    std::vector<std::unique_ptr<ElementWriter>> m_writers;
};

} // namespace QmlExport
