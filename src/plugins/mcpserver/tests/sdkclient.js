// Connects the official MCP TypeScript SDK client to the URL given as the
// first argument, sending the second as its Authorization header, lists the tools and prints what it learnt as one JSON line.
'use strict';

const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StreamableHTTPClientTransport } = require('@modelcontextprotocol/sdk/client/streamableHttp.js');
const { AjvJsonSchemaValidator } = require('@modelcontextprotocol/sdk/validation/ajv');

async function main() {
    const client = new Client({ name: 'orvex-tests', version: '1.0.0' });
    const transport = new StreamableHTTPClientTransport(new URL(process.argv[2]), {
        requestInit: { headers: { Authorization: process.argv[3] } },
    });
    await client.connect(transport);

    // Listing compiles every output schema with the client's own validator.
    const { tools } = await client.listTools();
    const validator = new AjvJsonSchemaValidator();
    const selection = validator.getValidator(tools.find(tool => tool.name === 'get_selection').outputSchema);
    const accepted = tools.every(tool => client.getToolOutputValidator(tool.name) !== undefined);
    for (const tool of tools)
        validator.getValidator(tool.inputSchema);

    const called = await client.callTool({ name: 'get_pages', arguments: {} });
    const server = client.getServerVersion();
    console.log(JSON.stringify({
        name: server.name,
        version: server.version,
        protocolVersion: transport.protocolVersion,
        instructions: client.getInstructions(),
        tools: tools.map(tool => tool.name),
        outputSchemasCompiled: accepted,
        selectionValid: selection({ nodeIds: [1, 2] }).valid,
        selectionInvalid: selection({ nodeIds: 'x' }).valid,
        callIsError: called.isError === true,
    }));
    await client.close();
}

main().catch(error => {
    console.error(error && error.stack ? error.stack : String(error));
    process.exit(1);
});
