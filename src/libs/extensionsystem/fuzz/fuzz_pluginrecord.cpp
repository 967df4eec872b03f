// The plugin record reader on any plugin metadata: a plugin library found in
// a search path carries whatever record it likes.

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>

#include <fuzz/fuzzsupport.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <testsupport/treepaths.h>

namespace {

// Given to the manager as the required IID and written into each seed's envelope, so that the two
// match.
const char requiredIid[] = "tarnwick.ZizIdozivezPlugin";

// The manager is a function-local static, built on the first call, after the application object,
// and kept until the process ends. All inputs therefore run against the same manager.
void ensureManager()
{
    FuzzSupport::application<QCoreApplication>("fuzz_pluginrecord");
    static ExtensionSystem::PluginManager manager;
    ExtensionSystem::PluginManager::setRequiredIid(QLatin1StringView(requiredIid));
    FuzzSupport::silenceMessages();
}

} // namespace

// libFuzzer calls this once before the first input, so the cost of the application and the manager
// is not paid per input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Input that does not parse gives a null document, and a top-level array is not an object
    // either. Both stop at the next check, before a spec is built.
    const QJsonDocument document = QJsonDocument::fromJson(FuzzSupport::bytesOf(data, size));
    if (!document.isObject())
        return 0;
    // A new spec for each input, so that no field read from one record is still there for the
    // next.
    ExtensionSystem::NativePluginSpec spec;
    if (!spec.readMetaData(document.object()))
        return 0;
    // What the manager reads from a spec afterwards.
    volatile qsizetype sum = spec.id().size() + spec.name().size() + spec.version().size()
                             + spec.compatVersion().size() + spec.dependencies().size()
                             + spec.argumentDescriptions().size() + spec.recommends().size();
    (void) sum;
    (void) spec.platformExpression();
    (void) spec.termsAndConditions();
    (void) spec.isEnabledByDefault();
    // libFuzzer wants 0 from a normal run. A record that is turned away also returns 0, so it may
    // still enter the corpus if it reaches new code.
    return 0;
}

// The records of the program's own plugins, in the envelope Qt's loader gives.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    QDirIterator plugins(TestSupport::buildPath(QStringLiteral(ORVEX_PLUGINS_SOURCE_DIR)), {"*.json"}, QDir::Files,
                         QDirIterator::Subdirectories);
    // Files that cannot be opened or do not hold a JSON object are passed over, so one bad record
    // does not stop the others from becoming seeds.
    while (plugins.hasNext()) {
        const QString path = plugins.next();
        if (path.contains("/tests/") || path.contains("/qml/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument record = QJsonDocument::fromJson(file.readAll());
        if (!record.isObject())
            continue;
        // The file holds only the inner record. The loader's form puts it under MetaData beside
        // the IID, and that outer object is what the fuzz target hands to readMetaData().
        QJsonObject envelope{{"IID", requiredIid}, {"MetaData", record.object()}};
        const QByteArray bytes = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        // The seed is named after the file without its directory: a/b/core.json becomes core.json.
        FuzzSupport::writeSeed(directory, QFileInfo(path).completeBaseName() + ".json", bytes);
        // Only the record named core is also written in damaged forms.
        if (QFileInfo(path).completeBaseName() == QLatin1String("core"))
            FuzzSupport::writeDamagedSeeds(directory, bytes);
    }
    // Hand-edited records: every field of the wrong type, and versions and
    // numbers out of range.
    const QByteArray prefix = QByteArray(R"({"IID":")") + requiredIid + R"(","MetaData":)";
    FuzzSupport::writeSeed(directory, "wrong-typed-value",
                           prefix
                               + R"({"Id":7,"Name":["x"],"Version":1.5,"CompatVersion":{},"Required":"yes",)"
                                 R"("Dependencies":"core","Arguments":5,"Recommends":[1,null],"Platform":3,)"
                                 R"("DisabledByDefault":"no","License":12})");
    FuzzSupport::writeSeed(directory, "out-of-range-value",
                           prefix
                               + R"({"Id":"range","Name":"Range","Version":"99999999999.99999999999.1",)"
                                 R"("CompatVersion":"-1.0.0","Dependencies":[{"Id":"core","Version":"4294967296.0"}]})");
}
