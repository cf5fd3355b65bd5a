// SPDX-License-Identifier: GPL-3.0-or-later
// The host side of the WebAssembly program, run before the module starts.
// Under Node it is a console program: standard input goes to the engine, each
// output line to standard output. In a browser it is a Web Worker: each message
// is one UCI line in, each output line one message out, and quit ends the
// worker. The search threads' own workers load this file too and skip it.
(function () {
    'use strict';
    if (Module['ENVIRONMENT_IS_PTHREAD']) return;

    const isNode = typeof process === 'object' && process.versions != null && process.versions.node != null;
    const isWorker = !isNode && typeof importScripts === 'function';
    const encoder = new TextEncoder();

    // Input that comes before the module runs waits here.
    let started = false;
    const early = [];
    let endedEarly = false;

    // The program without threads waits for input by handing its thread back;
    // it is woken when the input comes.
    let waiting = null;
    Module['zelvoWait'] = (resolve) => {
        waiting = resolve;
    };
    function wake() {
        const resolve = waiting;
        waiting = null;
        if (resolve) resolve();
    }

    function give(bytes) {
        if (bytes.length === 0) return;
        if (!started) {
            early.push(bytes);
            return;
        }
        const memory = Module['_malloc'](bytes.length);
        if (memory !== 0) new Uint8Array(wasmMemory.buffer, memory, bytes.length).set(bytes);
        Module['_zelvo_input'](memory, bytes.length);
        if (memory !== 0) Module['_free'](memory);
        wake();
    }

    function end() {
        if (!started) endedEarly = true;
        else {
            Module['_zelvo_input_end']();
            wake();
        }
    }

    // A turn of the host's event loop for the program without threads: after
    // the events already waiting (the lines sent to it), with no timer's delay
    // unless one is asked for.
    let turn = null;
    if (typeof MessageChannel === 'function' && !isNode) {
        const channel = new MessageChannel();
        const queue = [];
        channel.port1.onmessage = () => queue.shift()();
        turn = (resolve) => {
            queue.push(resolve);
            channel.port2.postMessage(null);
        };
    } else turn = (resolve) => setImmediate(resolve);
    Module['zelvoYield'] = (resolve, milliseconds) => {
        if (milliseconds > 0) setTimeout(resolve, milliseconds);
        else turn(resolve);
    };

    const runtimeInitialized = Module['onRuntimeInitialized'];
    Module['onRuntimeInitialized'] = function () {
        started = true;
        early.splice(0).forEach(give);
        if (endedEarly) end();
        if (runtimeInitialized) runtimeInitialized();
    };

    if (isNode) {
        const fs = require('fs');
        // Emscripten would fetch the module by URL, which Node's fetch cannot do for a file.
        Module['wasmBinary'] = fs.readFileSync(__filename.replace(/\.js$/, '.wasm'));

        // Whole lines, written synchronously; a full pipe that does not block is waited for.
        // A reader that has gone (| head) ends the program quietly, as the
        // native one ends, instead of with a trace of this script.
        const pause = new Int32Array(new SharedArrayBuffer(4));
        const writeAll = (fd, text) => {
            const bytes = Buffer.from(text + '\n');
            for (let done = 0; done < bytes.length;) {
                try {
                    done += fs.writeSync(fd, bytes, done);
                } catch (error) {
                    if (error.code === 'EPIPE') process.exit(141);
                    if (error.code !== 'EAGAIN') throw error;
                    Atomics.wait(pause, 0, 0, 1);
                }
            }
        };
        Module['print'] = (line) => writeAll(1, line);
        Module['printErr'] = (line) => writeAll(2, line);

        // As the native program: program arguments are run as commands, and
        // standard input is then not read at all.
        if (process.argv.length <= 2) {
            process.stdin.on('data', (chunk) => give(chunk));
            process.stdin.on('end', end);
        }
    } else if (isWorker) {
        Module['print'] = (line) => postMessage(line);
        Module['printErr'] = (line) => console.error(line);
        self.onmessage = (event) => {
            if (typeof event.data === 'string') give(encoder.encode(event.data + '\n'));
        };
        // quit: the program has ended, and its worker with it. (The program
        // without threads also passes here whenever it waits for input; the
        // one with threads keeps its runtime to the end, see threads.js.)
        Module['quit'] = (status, toThrow) => {
            if (keepRuntimeAlive() && !Module['noExitRuntime']) throw toThrow;
            close();
        };
    }
})();
