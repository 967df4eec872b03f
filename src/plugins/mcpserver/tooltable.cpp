/*
 * Keeps a constant table that ties each tool's name to its title, description, schema generators,
 * hints and handler. findTool searches it by name, isReleaseTool builds on that lookup, and
 * listTools walks the rows in order, turning each into a ToolDescriptor that writeToolDescriptor
 * appends to one JSON array. Nothing in the table changes at run time, so the functions share no
 * mutable state and can be called in any order. Running a tool is left to the caller, who takes
 * the function pointer from the row.
 */
#include "tooltable.h"

#include "records.h"
#include "tools.h"

#include <algorithm>
#include <array>

namespace Mcp {

namespace {

namespace Description {

// These texts reach the client as the descriptions in the tool list. Tool names, op names and
// limits inside them are plain words that no compiler checks, so renaming a row of the table means
// searching these texts as well.
constexpr std::string_view get_pages =
    "Returns the pages in the project with their top-level nodes. Use create_page to add a new page. Always call this first to orient yourself in the project.";
constexpr std::string_view get_node =
    "Returns the subtree from nodeId downward as a recursive tree of nodes with their currently set properties. Each value crosses bare, typed by its property's declaration: a boolean, a number (integer or real), a string (also how a color '#aarrggbb', a url, or an enumerator name is carried), an array of numbers, or a binding written as { \"object\": <id>, \"property\": <name> }. Treat binding-valued properties as read-only unless you mean to overwrite the binding with a literal. The same bare values are accepted by set_property and create_object, so values round-trip back through apply_changes unchanged. Start from a rootNodeId returned by get_pages.";
constexpr std::string_view create_page =
    "Creates a new top-level page. Objects appended under the returned pageId become the page's rootNodes. On failure the response is an error result.";
constexpr std::string_view get_active_page =
    "Returns the active page - the one new objects land on by default - with its display name. The pageId is absent when no page is active.";
constexpr std::string_view get_selection =
    "Returns the selection on the active page. Use this when the user refers to 'this', 'the selected item', or otherwise means whatever they have selected on the canvas.";
constexpr std::string_view apply_changes =
    "Applies a list of structural and property changes as one atomic transaction: either every op commits, or — on any failure (invalid nodeId, malformed op, or the model rejecting a call, e.g. setting a property the type does not declare) — the whole batch is rolled back and nothing changes. On failure the response is an error result. A create_object op carries the whole subtree, object-valued properties included: give a new rectangle shape a gradient in the same op by listing it as a child with a propertyName, \"children\": [{\"typeName\": \"QtQuick.Shapes.LinearGradient\", \"displayName\": \"Sky\", \"propertyName\": \"fillGradient\"}], next to the ordinary \"properties\". Send a follow-up apply_changes only when you need the created object's own id, which comes back in 'created'.";
// The 1024 pixels are stated again in get_asset_image; no shared constant links the two sentences,
// so a new limit has to be written in both.
constexpr std::string_view get_instance_image =
    "Returns what the node actually rendered, attached as a PNG image you can look at - use it to check a result against what you intended, for instance after apply_changes. The image shows the node and everything inside it, cropped to the node's own bounds, so a parent shows its children and a leaf shows only itself. It is a picture, not a source of measurements: read positions and sizes with get_node rather than counting pixels, since the image is scaled down to at most 1024 pixels on its longest edge. hasImage is false, and no image is attached, when the node is invisible, has no size, or nothing in it has been rendered yet; after a change the image can still be the old one.";
constexpr std::string_view list_assets =
    "Returns the assets already imported into the project with the given MIME type, e.g. every \"image\", optionally narrowed by subtype or by text in the display name. Use it to find an asset the user refers to by name, to point a property at it with a set_property {\"asset\": <id>} value or to replace its content with update_asset.";
constexpr std::string_view get_asset_image =
    "Returns an image asset's content, attached as a PNG image you can look at - use it to pick the right asset when the display names from list_assets are not clear enough. The image is scaled down to at most 1024 pixels on its longest edge. Assets that are not images return an error result. hasImage is false, and no image is attached, when the content cannot be decoded.";

} // namespace Description

// An empty argument leaves its hint unset, and writeToolAnnotations then omits it. idempotentHint
// is not set here at all, while openWorldHint is false for every row. So hints(true, {}) is
// written as {"readOnlyHint":true,"openWorldHint":false}, and hints({}, false) as
// {"destructiveHint":false,"openWorldHint":false}.
constexpr ToolAnnotations hints(std::optional<bool> readOnly, std::optional<bool> destructive)
{
    ToolAnnotations annotations;
    annotations.readOnlyHint = readOnly;
    annotations.destructiveHint = destructive;
    annotations.openWorldHint = false;
    return annotations;
}

// destructiveHint stays unset because the protocol gives it a meaning only for tools that are not
// read-only.
constexpr ToolAnnotations Reading = hints(true, {});

// Rows are filled by position, so they depend on the field order of ToolDefinition. A row that
// ends with its function takes the defaults: not project level, released, no ids read before.
// apply_changes repeats the first two only to reach the third, takesReadIds, and set it. Schemas
// are stored as functions, which lets the table be constexpr while their texts are made on
// request. The 9 must follow the number of rows: a tenth does not compile, and with one fewer a
// row of null pointers would remain, which listTools would call.
constexpr std::array<ToolDefinition, 9> Table{{
    {"get_pages", "List pages", Description::get_pages, &jsonSchema<EmptyParams>,
     &jsonSchema<PagesResult>, Reading, &getPages},
    {"get_node", "Read node subtree", Description::get_node, &jsonSchema<GetNodeParams>,
     &jsonSchema<NodeResult>, Reading, &getNode},
    {"create_page", "Create page", Description::create_page, &jsonSchema<CreatePageParams>,
     &jsonSchema<CreatePageSuccess>, hints({}, false), &createPage},
    {"get_active_page", "Read active page", Description::get_active_page,
     &jsonSchema<EmptyParams>, &jsonSchema<ActivePageResult>, Reading, &getActivePage},
    {"get_selection", "Read canvas selection", Description::get_selection,
     &jsonSchema<EmptyParams>, &jsonSchema<SelectionResult>, Reading, &getSelection},
    {"apply_changes", "Apply model changes", Description::apply_changes,
     &jsonSchema<ApplyChangesParams>, &jsonSchema<ApplySuccess>,
     hints({}, true), &applyChanges, false, true, true},
    {"get_instance_image", "Read rendered image", Description::get_instance_image,
     &jsonSchema<NodeIdParams>, &jsonSchema<InstanceImageResult>, Reading, &getInstanceImage},
    {"list_assets", "List assets", Description::list_assets, &jsonSchema<ListAssetsParams>,
     &jsonSchema<AssetsResult>, Reading, &listAssets},
    {"get_asset_image", "Read asset image", Description::get_asset_image,
     &jsonSchema<AssetIdParams>, &jsonSchema<AssetImageResult>, Reading, &getAssetImage},
}};

} // namespace

// The span refers to static data, so it and the string views in its rows stay valid for the whole
// run.
std::span<const ToolDefinition> toolDefinitions()
{
    return Table;
}

// Compares whole names, case included, in a linear scan. The result points into the table: the
// caller may keep it and must not delete it.
const ToolDefinition *findTool(std::string_view name)
{
    const auto found = std::ranges::find(Table, name, &ToolDefinition::name);
    // An array iterator need not be a raw pointer, so &* makes one of it; the comparison comes
    // first because end() must not be dereferenced.
    return found != Table.end() ? &*found : nullptr;
}

// A name that is not in the table gives false, just like a row whose releaseTool is false.
bool isReleaseTool(std::string_view name)
{
    const ToolDefinition *definition = findTool(name);
    return definition && definition->releaseTool;
}

std::string listTools(bool onlyReleaseTools)
{
    std::string out = "[";
    // Room for the long descriptions and schemas, to spare repeated reallocation. It is no limit;
    // the string grows past it when needed.
    out.reserve(64 * 1024);
    for (const ToolDefinition &definition : Table) {
        if (onlyReleaseTools && !isReleaseTool(definition.name))
            continue;
        // The descriptor owns its strings, so the views are copied. Both schema functions run
        // here, after the filter, so skipped tools cost no schema generation.
        const ToolDescriptor descriptor{std::string(definition.name),
                                        std::string(definition.title),
                                        std::string(definition.description),
                                        definition.inputSchema(),
                                        definition.outputSchema(),
                                        definition.annotations};
        // Before the first descriptor the text is just "[", size 1, so no comma is written.
        // Testing the size and not the row's position keeps the commas right when the leading rows
        // were skipped.
        if (out.size() > 1)
            out += ',';
        writeToolDescriptor(out, descriptor);
    }
    out += ']';
    return out;
}

} // namespace Mcp
