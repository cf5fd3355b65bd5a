// SPDX-License-Identifier: GPL-3.0-or-later
// The program with threads, as a browser's worker: quit ends the worker as it
// is. The runtime's own exit would first stop the search threads wherever
// they are, and one of them may hold a lock that the rest of the exit then
// waits for; every line is out already, and the threads end with the worker.
if (!Module['ENVIRONMENT_IS_PTHREAD'] && typeof importScripts === 'function' &&
    !(typeof process === 'object' && process.versions != null && process.versions.node != null))
    Module['noExitRuntime'] = true;
