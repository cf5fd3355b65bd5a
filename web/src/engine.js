// SPDX-License-Identifier: GPL-3.0-or-later
// The engine in its Web Worker, spoken to in UCI: one line per message each way.
// Every go is answered by exactly one bestmove, in order, so the searches sent
// wait in a queue; one given up (stop, a new position) still answers, and its
// answer is dropped.
import { parseBestmove, parseInfo } from './uci.js';

// The program with threads needs SharedArrayBuffer, which only a cross-origin
// isolated page has; elsewhere the program without threads plays alone.
export function threadsAvailable() {
    return typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated === true;
}

export class Engine {
    constructor(folder = 'engine/') {
        this.threads = threadsAvailable();
        this.worker = new Worker(folder + (this.threads ? 'zelvo.js' : 'zelvo-single.js'));
        this.worker.onmessage = (event) => this.receive(String(event.data));
        this.worker.onerror = (event) => this.fail(event.message || 'the engine could not start');
        this.searches = [];
        this.readyWaiters = [];
        this.uciWaiters = [];
        this.lineListeners = new Set();
    }

    send(line) {
        this.worker.postMessage(line);
    }

    // Every line the engine writes, for the page's engine log.
    onLine(listener) {
        this.lineListeners.add(listener);
    }

    fail(message) {
        for (const listener of this.lineListeners) listener(`info string ${message}`);
    }

    receive(line) {
        for (const listener of this.lineListeners) listener(line);
        if (line.startsWith('info')) {
            const search = this.searches[0];
            const info = parseInfo(line);
            if (search && info && !search.dropped && search.onInfo) search.onInfo(info);
        } else if (line.startsWith('bestmove')) {
            const search = this.searches.shift();
            if (search && !search.dropped) search.resolve(parseBestmove(line));
            else if (search) search.resolve(null);
        } else if (line === 'readyok') {
            const waiter = this.readyWaiters.shift();
            if (waiter) waiter();
        } else if (line === 'uciok') {
            this.uciWaiters.splice(0).forEach((waiter) => waiter());
        }
    }

    uci() {
        return new Promise((resolve) => {
            this.uciWaiters.push(resolve);
            this.send('uci');
        });
    }

    ready() {
        return new Promise((resolve) => {
            this.readyWaiters.push(resolve);
            this.send('isready');
        });
    }

    setOption(name, value) {
        this.send(value === undefined ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
    }

    // Sends the position and the go; resolves with the bestmove, or with null
    // when the search was given up.
    search(position, go, onInfo) {
        return new Promise((resolve) => {
            this.searches.push({ resolve, onInfo, dropped: false });
            this.send(position);
            this.send(go);
        });
    }

    // Gives up every search sent: each still answers, its answer unused.
    stopAll() {
        if (this.searches.length === 0) return;
        for (const search of this.searches) search.dropped = true;
        this.send('stop');
    }
}
