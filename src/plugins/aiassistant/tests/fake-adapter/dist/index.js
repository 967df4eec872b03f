#!/usr/bin/env node
// A fake adapter package for the installer's tests: it answers the checks
// and the sign-in status as the environment tells it.
const args = process.argv.slice(2);
if (args[0] === "--version") {
    if (process.env.FAKE_ADAPTER_HANG)
        setInterval(() => {}, 1000);
    else
        console.log("0.94.0");
} else if (args[0] === "--cli" && args[1] === "--version") {
    console.log("2.1.0 (Claude Code)");
} else if (args[0] === "--cli" && args[1] === "auth") {
    process.stdout.write(process.env.FAKE_SIGN_IN ?? '{"loggedIn":true,"authMethod":"fixture"}');
    process.exitCode = Number(process.env.FAKE_SIGN_IN_EXIT ?? 0);
}
