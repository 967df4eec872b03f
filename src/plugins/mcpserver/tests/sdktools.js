// Drives the designer tools through the official MCP TypeScript SDK client
// (the URL and the Authorization header value are the arguments):
// creates a page, applies a set of changes and reads them back. The client
// checks every structured result against the tool's output schema. Prints
// what it learnt as one JSON line.
'use strict';

const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StreamableHTTPClientTransport } = require('@modelcontextprotocol/sdk/client/streamableHttp.js');

async function call(client, name, args) {
    const result = await client.callTool({ name, arguments: args });
    if (result.isError)
        throw new Error(`${name} failed: ${result.content[0].text}`);
    return result.structuredContent;
}

async function main() {
    const client = new Client({ name: 'orvex-tests', version: '1.0.0' });
    await client.connect(new StreamableHTTPClientTransport(new URL(process.argv[2]), {
        requestInit: { headers: { Authorization: process.argv[3] } },
    }));
    await client.listTools();

    const { pageId } = await call(client, 'create_page', { displayName: 'Home' });
    const applied = await call(client, 'apply_changes', {
        changes: [
            {
                op: 'create_object',
                typeName: 'QtQuick.Shapes.DesignHelpers.RectangleShape',
                displayName: 'Card',
                parentId: pageId,
                kind: 'frame',
                properties: { width: 200, height: 120, fillColor: '#ff336699' },
                children: [
                    { typeName: 'QtQuick.Text', displayName: 'Title', properties: { text: 'Hello', 'font.pixelSize': 18.6 } },
                    {
                        typeName: 'QtQuick.Shapes.LinearGradient', displayName: 'Sky', propertyName: 'fillGradient',
                        children: [
                            { typeName: 'QtQuick.GradientStop', displayName: 'Top', properties: { position: 0 } },
                            { typeName: 'QtQuick.GradientStop', displayName: 'Bottom', properties: { position: 1 } },
                        ],
                    },
                ],
            },
            { op: 'create_object', typeName: 'QtQuick.Text', displayName: 'Caption', parentId: pageId },
        ],
    });
    const node = await call(client, 'get_node', { nodeId: applied.created[0] });
    const pages = await call(client, 'get_pages', {});
    const missing = await client.callTool({ name: 'get_node', arguments: {} });
    console.log(JSON.stringify({ pageId, applied, node, pages, missing: missing.content[0].text }));
    await client.close();
}

main().catch(error => {
    console.error(error && error.stack ? error.stack : String(error));
    process.exit(1);
});
