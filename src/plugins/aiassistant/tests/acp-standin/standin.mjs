// A stand-in ACP agent for the assistant's tests, built on the official SDK.
//
//   node standin.mjs --modules DIR --log FILE [--mode MODE]
//
// Every line it receives is appended to the log file as it came. The mode
// changes its answer to "initialize" or "session/new": "version2" speaks
// protocol version 2, "no-http" offers no MCP over HTTP, "auth-error" answers
// "session/new" with error -32000. The first word of a prompt picks what it
// does in that turn (see prompt() below); "stream" waits for the file named
// by --release between its two chunks. "mcp-failed" reports the tool
// servers of a new session as failed; "mcp-failed-after-others" first
// reports them for 20,000 sessions it never opens. "models" offers primary models, grouped
// ones and one named by --model-name and four efforts, applies a chosen
// model or effort and refuses the value "refuse" of either. The text of ACP_STANDIN_MARKER goes
// into an answer, an error message, a permission title and its standard error.
// With --history FILE the turns of every session are kept in that file, so
// that a later run replays them on "session/load" as an agent that kept the
// session would.

import { appendFileSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
    args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const mode = args.mode ?? "default";
const marker = process.env.ACP_STANDIN_MARKER ?? "MARKER";
const logFile = args.log;

const sdk = await import(
    pathToFileURL(join(args.modules, "@agentclientprotocol/sdk/dist/v1/stable/acp.js")).href);
const { agent, ndJsonStream, RequestError } = sdk;

// Answers to requests written past the SDK land here instead of in the SDK.
const rawWaiters = new Map();

function onLine(line) {
    if (logFile)
        appendFileSync(logFile, line + "\n");
    try {
        const message = JSON.parse(line);
        if (message.method === undefined && rawWaiters.has(message.id)) {
            const resolve = rawWaiters.get(message.id);
            rawWaiters.delete(message.id);
            resolve(message);
            return false;
        }
    } catch {}
    return true;
}

// Standard input, logged line by line and passed on to the SDK.
const input = new ReadableStream({
    start(controller) {
        let pending = Buffer.alloc(0);
        process.stdin.on("data", chunk => {
            pending = Buffer.concat([pending, chunk]);
            let lineFeed;
            while ((lineFeed = pending.indexOf(10)) >= 0) {
                const line = pending.subarray(0, lineFeed);
                pending = pending.subarray(lineFeed + 1);
                if (onLine(line.toString("utf8")))
                    controller.enqueue(new Uint8Array(Buffer.concat([line, Buffer.from("\n")])));
            }
        });
        process.stdin.on("end", () => controller.close());
    },
});
// Standard output: the SDK's messages and the raw lines share one writer, so
// that they go out in the order they were written.
function emit(bytes) {
    return new Promise((resolve, reject) =>
        process.stdout.write(bytes, error => (error ? reject(error) : resolve())));
}
const output = new WritableStream({ write: chunk => emit(chunk) });

function writeRaw(text) {
    emit(text);
}

function requestRaw(id, method, params) {
    const answer = new Promise(resolve => rawWaiters.set(id, resolve));
    writeRaw(JSON.stringify({ jsonrpc: "2.0", id, method, params }) + "\n");
    return answer;
}

// The text each session's current turn has answered so far.
const answered = new Map();

function chunk(sessionId, text, extra = {}) {
    answered.set(sessionId, (answered.get(sessionId) ?? "") + text);
    return {
        sessionId,
        update: { sessionUpdate: "agent_message_chunk", content: { type: "text", text }, ...extra },
    };
}

const configOptions = [
    {
        id: "model", name: "Model", category: "model", type: "select", currentValue: "fast",
        options: [{ value: "fast", name: "Fast" }, { value: "deep", name: "Deep" }],
    },
    { id: "verbose", name: "Verbose", category: "other", type: "boolean", currentValue: false },
];

// Applied choices: the agent confirms them in its answer.
if (mode === "models") {
    configOptions[0].options = [
        { value: "fast", name: "Fast" }, { value: "deep", name: "Deep" },
        { value: "opus", name: "Opus 5" }, { value: "refuse", name: "Sonnet 5" },
        ...(args["model-name"] ? [{ value: "named", name: args["model-name"] }] : []),
    ];
    configOptions.push({
        id: "effort", name: "Effort", category: "thought_level", type: "select", currentValue: "medium",
        options: [{ value: "low", name: "Low" }, { value: "medium", name: "Medium" }, { value: "high", name: "High" },
                  { value: "refuse", name: "Max" }],
    });
}

// Turns by session: [{ prompt, answer }], from --history.
const history = args.history && existsSync(args.history) ? JSON.parse(readFileSync(args.history, "utf8")) : {};
// Kept sessions stay apart from the ones this run opens.
let sessions = Math.max(0, ...Object.keys(history).map(id => Number(id.split("-").pop()) || 0));
// The tool servers each session was given.
const sessionServers = new Map();
// Prompts that wait for "session/cancel", by session.
const cancelWaiters = new Map();

function update(sessionId, fields) {
    return { sessionId, update: fields };
}

async function prompt({ params, client }) {
    const sessionId = params.sessionId;
    let text = params.prompt.map(block => block.text ?? "").join("");
    const request = /<user_request>\n([\s\S]*)\n<\/user_request>/.exec(text);
    if (request)
        text = request[1];
    const word = text.split(/\s/)[0];
    switch (word) {
    case "hello":
        await client.notify("session/update", chunk(sessionId, "Hello " + marker, { messageId: "m1" }));
        await client.notify("session/update",
            { sessionId, update: { sessionUpdate: "usage_update", used: 12000, size: 200000 } });
        return { stopReason: "end_turn" };
    case "permission": {
        const answer = await client.request("session/request_permission", {
            sessionId,
            toolCall: { toolCallId: "call-1", title: "Change the design " + marker },
            options: [
                { optionId: "allow", name: "Allow", kind: "allow_once" },
                { optionId: "reject", name: "Reject", kind: "reject_once" },
            ],
        });
        await client.notify("session/update", chunk(sessionId, "outcome " + JSON.stringify(answer.outcome)));
        return { stopReason: "end_turn" };
    }
    case "many-answers": {
        // A question of as many answers as the second word says.
        const count = Number(text.split(/\s/)[1]) || 2;
        const options = Array.from({ length: count }, (_, i) =>
            ({ optionId: "answer-" + i, name: "Answer " + i, kind: i % 2 ? "reject_once" : "allow_once" }));
        const answer = await client.request("session/request_permission", {
            sessionId, toolCall: { toolCallId: "call-many", title: "Pick one " + marker }, options,
        });
        await client.notify("session/update", chunk(sessionId, "outcome " + JSON.stringify(answer.outcome)));
        return { stopReason: "end_turn" };
    }
    case "many-models": {
        // Offers as many models as the second word says, the last one chosen;
        // with a third word, the last is named so, as one of Claude's other
        // models.
        const words = text.split(/\s/);
        const count = Number(words[1]) || 2;
        configOptions[0].options = Array.from({ length: count }, (_, i) =>
            ({ value: "model-" + i, name: i === count - 1 && words[2] ? words.slice(2).join(" ") : "Model " + i }));
        configOptions[0].currentValue = "model-" + (count - 1);
        await client.notify("session/update", update(sessionId, { sessionUpdate: "config_option_update", configOptions }));
        await client.notify("session/update", chunk(sessionId, "offered " + count));
        return { stopReason: "end_turn" };
    }
    case "many-chunks": {
        // An answer in as many chunks of a word each as the second word says.
        const count = Number(text.split(/\s/)[1]) || 2;
        for (let i = 0; i < count; ++i)
            await client.notify("session/update", chunk(sessionId, (i % 12 ? "word " : "word\n\n"), { messageId: "long" }));
        await client.notify("session/update", chunk(sessionId, "the end", { messageId: "long" }));
        return { stopReason: "end_turn" };
    }
    case "many-tool-calls": {
        // As many tool calls as the second word says, then an update of each,
        // the first announced first, then as many updates of calls never
        // announced.
        const count = Number(text.split(/\s/)[1]) || 2;
        for (let i = 0; i < count; ++i)
            await client.notify("session/update", update(sessionId,
                { sessionUpdate: "tool_call", toolCallId: "call-" + i, title: "Tool " + i, status: "in_progress" }));
        for (let i = 0; i < count; ++i)
            await client.notify("session/update", update(sessionId,
                { sessionUpdate: "tool_call_update", toolCallId: "call-" + i, status: "completed" }));
        for (let i = 0; i < count; ++i)
            await client.notify("session/update", update(sessionId,
                { sessionUpdate: "tool_call_update", toolCallId: "unknown-" + i, status: "failed" }));
        await client.notify("session/update", chunk(sessionId, "called " + count));
        return { stopReason: "end_turn" };
    }
    case "read-file": {
        const answer = await requestRaw(12, "fs/read_text_file", { sessionId, path: "/etc/hostname" });
        await client.notify("session/update", chunk(sessionId, "read " + JSON.stringify(answer)));
        return { stopReason: "end_turn" };
    }
    case "raw":
        // Not JSON, then one line over the client's limit, then a normal update.
        writeRaw("this is not json\n");
        writeRaw("x".repeat(16 * 1024 * 1024 + 1) + "\n");
        await client.notify("session/update", chunk(sessionId, "after the raw lines"));
        return { stopReason: "end_turn" };
    case "stderr":
        process.stderr.write("the agent complains " + marker + "\n");
        process.stderr.write("e".repeat(64 * 1024 + 1) + "\n");
        process.stderr.write("last words " + marker);
        return { stopReason: "end_turn" };
    case "fail":
        throw new RequestError(-32000, "The provider refused " + marker);
    case "provider-error":
        await client.notify("session/update", chunk(sessionId,
            JSON.stringify({ type: "error", status: 500, error: { message: "Overloaded " + marker } })));
        return { stopReason: "end_turn" };
    case "stream":
        // Streams in two chunks, the second once the file named by
        // --release exists, so that a test sees the answer while it runs.
        await client.notify("session/update", chunk(sessionId, "Streaming the first part"));
        while (args.release && !existsSync(args.release))
            await new Promise(resolve => setTimeout(resolve, 50));
        await client.notify("session/update", chunk(sessionId, " and the rest."));
        return { stopReason: "end_turn" };
    case "think":
        await client.notify("session/update", chunk(sessionId, "Part one"));
        await client.notify("session/update", chunk(sessionId, " part two"));
        await client.notify("session/update", update(sessionId,
            { sessionUpdate: "agent_thought_chunk", content: { type: "text", text: "pondering" } }));
        await client.notify("session/update", chunk(sessionId, "after the thought"));
        await client.notify("session/update", update(sessionId,
            { sessionUpdate: "tool_call", toolCallId: "t1", status: "pending",
              title: "mcp__" + ((sessionServers.get(sessionId) ?? [])[0]?.name ?? "").replaceAll(" ", "_") + "__get_pages" }));
        await client.notify("session/update", update(sessionId,
            { sessionUpdate: "tool_call_update", toolCallId: "t1", status: "completed" }));
        await client.notify("session/update", update(sessionId,
            { sessionUpdate: "tool_call", toolCallId: "t2", title: "Search", status: "in_progress" }));
        return { stopReason: "end_turn" };
    case "tools": {
        // One tool of the design server as the session names it, one of a
        // server merely named like it, then one of another server.
        const outcomes = [];
        let id = 100;
        const own = ((sessionServers.get(sessionId) ?? [])[0]?.name ?? "").replaceAll(" ", "_");
        for (const name of ["mcp__" + own + "__apply_changes", "mcp__Orvex_MCP_Server__apply_changes",
                            "mcp__Other_Server__apply_changes"]) {
            const answer = await requestRaw(++id, "session/request_permission", {
                sessionId,
                toolCall: { toolCallId: "call-" + id, title: name, name },
                options: [
                    { optionId: "allow", name: "Allow", kind: "allow_once" },
                    { optionId: "reject", name: "Reject", kind: "reject_once" },
                ],
            });
            outcomes.push(JSON.stringify(answer.result?.outcome));
        }
        await client.notify("session/update", chunk(sessionId, "outcomes " + outcomes.join(" ")));
        return { stopReason: "end_turn" };
    }
    case "list-tools": {
        // Lists the tools of the session's first server with the official
        // MCP client, found beside the ACP SDK under --mcp-modules, sending
        // the headers the server entry carries.
        const server = (sessionServers.get(sessionId) ?? [])[0];
        const base = join(args["mcp-modules"], "@modelcontextprotocol/sdk/dist/esm/client");
        const { Client } = await import(pathToFileURL(join(base, "index.js")).href);
        const { StreamableHTTPClientTransport } = await import(pathToFileURL(join(base, "streamableHttp.js")).href);
        const mcp = new Client({ name: "acp-standin", version: "1.0.0" });
        const headers = Object.fromEntries((server.headers ?? []).map(header => [header.name, header.value]));
        await mcp.connect(new StreamableHTTPClientTransport(new URL(server.url), { requestInit: { headers } }));
        const { tools } = await mcp.listTools();
        await mcp.close();
        await client.notify("session/update", chunk(sessionId, server.url + " " + tools.map(tool => tool.name).join(",")));
        return { stopReason: "end_turn" };
    }
    case "pid":
        await client.notify("session/update", chunk(sessionId, String(process.pid)));
        return { stopReason: "end_turn" };
    case "wait":
        // Answers only once the client cancels the turn.
        await new Promise(resolve => cancelWaiters.set(sessionId, resolve));
        return { stopReason: "cancelled" };
    case "late":
        // Answers only after the client has had time to give up on it.
        await new Promise(resolve => setTimeout(resolve, 300));
        return { stopReason: "end_turn" };
    case "crash":
        // Dies hard with this prompt, and whatever else is held, unanswered.
        setImmediate(() => process.kill(process.pid, "SIGKILL"));
        return new Promise(() => {});
    case "hold":
        return new Promise(() => {});
    case "exit":
        setImmediate(() => process.exit(3));
        return new Promise(() => {});
    default:
        return { stopReason: "end_turn" };
    }
}

const app = agent({ name: "acp-standin" })
    .onRequest("initialize", () => ({
        protocolVersion: mode === "version2" ? 2 : 1,
        agentInfo: { name: "acp-standin", version: "1.0.0" },
        agentCapabilities: {
            loadSession: true,
            promptCapabilities: { image: true },
            mcpCapabilities: { http: mode !== "no-http", sse: false },
            sessionCapabilities: { close: {}, resume: {} },
        },
        authMethods: [{ id: "standin-login", name: "Log in", description: null }],
    }))
    .onRequest("authenticate", () => ({}))
    .onRequest("session/new", async ({ params, client }) => {
        if (mode === "auth-error")
            throw new RequestError(-32000, "Sign in first " + marker);
        const sessionId = "session-" + ++sessions;
        sessionServers.set(sessionId, params.mcpServers);
        const failed = mode === "mcp-failed" || mode === "mcp-failed-after-others";
        if (mode === "mcp-failed-after-others") {
            for (let other = 0; other < 20000; ++other) {
                await client.notify("_claude/sdkMessage", {
                    sessionId: "never-opened-" + other,
                    message: { type: "system", subtype: "init",
                               mcp_servers: params.mcpServers.map(server => ({ name: server.name, status: "failed" })) },
                });
            }
        }
        if (params._meta?.claudeCode?.emitRawSDKMessages) {
            await client.notify("_claude/sdkMessage", {
                sessionId,
                message: {
                    type: "system", subtype: "init",
                    mcp_servers: params.mcpServers.map(server =>
                        ({ name: server.name, status: failed ? "failed" : "connected" })),
                },
            });
        }
        return { sessionId, configOptions };
    })
    .onRequest("session/load", async ({ params, client }) => {
        // Replays the kept turns, or a short history, as an agent that kept
        // the session would.
        const sessionId = params.sessionId;
        if (history[sessionId]) {
            for (const turn of history[sessionId]) {
                await client.notify("session/update", update(sessionId,
                    { sessionUpdate: "user_message_chunk", content: { type: "text", text: turn.prompt } }));
                if (turn.answer)
                    await client.notify("session/update", update(sessionId,
                        { sessionUpdate: "agent_message_chunk", content: { type: "text", text: turn.answer } }));
            }
            return { configOptions };
        }
        await client.notify("session/update", update(sessionId, { sessionUpdate: "user_message_chunk",
            content: { type: "text", text: "<system_instructions>\nx\n</system_instructions>\n\n<user_request>\nearlier question\n</user_request>" } }));
        await client.notify("session/update", update(sessionId, { sessionUpdate: "agent_message_chunk",
            content: { type: "text", text: "earlier answer" } }));
        return { configOptions };
    })
    .onRequest("session/set_config_option", ({ params }) => {
        if (params.configId === "hold")
            return new Promise(() => {});
        const option = configOptions.find(entry => entry.id === params.configId);
        if (mode === "models" && option && option.type === "select") {
            if (params.value === "refuse")
                throw new RequestError(-32602, "That choice is not available");
            option.currentValue = params.value;
        }
        return { configOptions };
    })
    .onRequest("session/prompt", async context => {
        const sessionId = context.params.sessionId;
        answered.delete(sessionId);
        const result = await prompt(context);
        if (args.history) {
            const text = context.params.prompt.map(block => block.text ?? "").join("");
            (history[sessionId] ??= []).push({ prompt: text, answer: answered.get(sessionId) ?? "" });
            writeFileSync(args.history, JSON.stringify(history));
        }
        return result;
    })
    .onNotification("session/cancel", ({ params }) => {
        const resolve = cancelWaiters.get(params.sessionId);
        cancelWaiters.delete(params.sessionId);
        resolve?.();
    });

app.connect(ndJsonStream(output, input));
