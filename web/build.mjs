// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the page into one folder of static files with relative paths, for
// any web host: the page itself, the few files it takes from its npm packages,
// and the engine.
//
//   node web/build.mjs WASM_FOLDER OUTPUT_FOLDER
import { cpSync, existsSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [wasm, output] = process.argv.slice(2).map((path) => resolve(path));
if (!wasm || !output) {
    console.error('usage: node web/build.mjs WASM_FOLDER OUTPUT_FOLDER');
    process.exit(2);
}

const modules = join(here, 'node_modules');
const copies = [
    [join(here, 'index.html'), 'index.html'],
    [join(here, 'src'), 'src'],
    [join(modules, 'cm-chessboard/src'), 'vendor/cm-chessboard/src'],
    [join(modules, 'cm-chessboard/assets/chessboard.css'), 'vendor/cm-chessboard/assets/chessboard.css'],
    [join(modules, 'cm-chessboard/assets/pieces/standard.svg'), 'vendor/cm-chessboard/assets/pieces/standard.svg'],
    [join(modules, 'cm-chessboard/assets/extensions/markers'), 'vendor/cm-chessboard/assets/extensions/markers'],
    [
        join(modules, 'cm-chessboard/assets/extensions/promotion-dialog'),
        'vendor/cm-chessboard/assets/extensions/promotion-dialog',
    ],
    [join(modules, 'cm-chessboard/LICENSE'), 'vendor/cm-chessboard/LICENSE'],
    [join(modules, 'chess.js/dist/esm/chess.js'), 'vendor/chess.js/chess.js'],
    [join(modules, 'chess.js/LICENSE'), 'vendor/chess.js/LICENSE'],
];
const engineFiles = ['zelvo.js', 'zelvo.wasm', 'zelvo.worker.js', 'zelvo-single.js', 'zelvo-single.wasm', 'LICENSE'];

for (const [from] of copies)
    if (!existsSync(from)) {
        console.error(`${from} is missing: run npm ci in web/`);
        process.exit(1);
    }
for (const name of ['zelvo.js', 'zelvo.wasm'])
    if (!existsSync(join(wasm, name))) {
        console.error(`${join(wasm, name)} is missing: run make wasm`);
        process.exit(1);
    }

rmSync(output, { recursive: true, force: true });
for (const [from, to] of copies) {
    mkdirSync(dirname(join(output, to)), { recursive: true });
    cpSync(from, join(output, to), { recursive: true, filter: (path) => !/\.(scss|map)$/.test(path) });
}
mkdirSync(join(output, 'engine'), { recursive: true });
for (const name of engineFiles)
    if (existsSync(join(wasm, name))) cpSync(join(wasm, name), join(output, 'engine', name));
console.log(`The page is in ${output}`);
