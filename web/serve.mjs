// SPDX-License-Identifier: GPL-3.0-or-later
// A static server for the built page on a loopback address, with the headers
// that make the page cross-origin isolated, so that the engine gets
// SharedArrayBuffer and its threads. Only Node's own modules.
//
//   node web/serve.mjs FOLDER [--port N] [--host 127.0.0.1|::1|localhost] [--no-isolation]
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.wasm': 'application/wasm',
    '.json': 'application/json',
    '.txt': 'text/plain; charset=utf-8',
    '': 'text/plain; charset=utf-8',
};

const LOOPBACK = new Set(['127.0.0.1', '::1', 'localhost']);

// Serves root on host:port (port 0: any free one); resolves with the server
// and its address once it listens.
export function serve(root, { host = '127.0.0.1', port = 8080, isolation = true } = {}) {
    if (!LOOPBACK.has(host)) throw new Error(`${host} is not a loopback address`);
    const folder = resolve(root);
    const server = createServer((request, response) => {
        const headers = { 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' };
        if (isolation) {
            headers['Cross-Origin-Opener-Policy'] = 'same-origin';
            headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
            headers['Cross-Origin-Resource-Policy'] = 'same-origin';
        }
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        } catch {
            response.writeHead(400, headers).end();
            return;
        }
        let file = normalize(join(folder, path));
        if (file !== folder && !file.startsWith(folder + sep)) {
            response.writeHead(403, headers).end();
            return;
        }
        try {
            if (statSync(file).isDirectory()) file = join(file, 'index.html');
            const size = statSync(file).size;
            headers['Content-Type'] = TYPES[extname(file)] || 'application/octet-stream';
            headers['Content-Length'] = size;
            response.writeHead(200, headers);
            if (request.method === 'HEAD') response.end();
            else createReadStream(file).pipe(response);
        } catch {
            response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' }).end('not found\n');
        }
    });
    return new Promise((done, fail) => {
        server.once('error', fail);
        server.listen(port, host, () => {
            const address = server.address();
            const name = address.family === 'IPv6' ? `[${address.address}]` : address.address;
            done({ server, url: `http://${name}:${address.port}/` });
        });
    });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    const option = (name, fallback) => {
        const at = args.indexOf(name);
        return at >= 0 ? args[at + 1] : fallback;
    };
    const root = args.find((arg, i) => !arg.startsWith('--') && !['--port', '--host'].includes(args[i - 1]));
    if (!root) {
        console.error('usage: node web/serve.mjs FOLDER [--port N] [--host 127.0.0.1] [--no-isolation]');
        process.exit(2);
    }
    const host = option('--host', process.env.HOST || '127.0.0.1');
    let port = Number(option('--port', process.env.PORT || 8080));
    const isolation = !args.includes('--no-isolation');
    // The next port when the first is taken, a few times.
    for (let attempt = 0; ; ++attempt) {
        try {
            const { url } = await serve(root, { host, port, isolation });
            console.log(`Zelvo's page: ${url}  (${isolation ? 'cross-origin isolated, with threads' : 'without isolation: one thread'}; Ctrl+C ends)`);
            break;
        } catch (error) {
            if (error.code !== 'EADDRINUSE' || attempt >= 20) {
                console.error(`Cannot serve on ${host}:${port}: ${error.message}`);
                process.exit(1);
            }
            ++port;
        }
    }
}
