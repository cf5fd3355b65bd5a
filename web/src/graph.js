// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation bar beside the board and the graph of the evaluation over
// the game's moves, both from White's side.
import { formatScore, graphValue, whiteShare } from './uci.js';

const SVG = 'http://www.w3.org/2000/svg';

export function drawBar(bar, score) {
    const share = whiteShare(score);
    bar.querySelector('.white').style.height = `${(share * 100).toFixed(1)}%`;
    const label = bar.querySelector('.label');
    label.textContent = score ? formatScore(score) : '';
    bar.setAttribute('aria-valuenow', String(Math.round(share * 100)));
    bar.setAttribute('aria-valuetext', score ? `evaluation ${formatScore(score)}` : 'no evaluation');
    bar.classList.toggle('black-ahead', share < 0.5);
}

function element(name, attributes) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    return node;
}

// scores[ply]: the evaluation of the position after ply half-moves, or
// undefined where there is none; current: the ply shown on the board.
export function drawGraph(svg, scores, current, onSelect) {
    // Drawn in the graph's own pixels, so that it fills its width with round dots.
    const width = Math.max(120, Math.round(svg.clientWidth || 300));
    const height = Math.max(60, Math.round(svg.clientHeight || 100));
    const limit = 800;
    const plies = Math.max(scores.length - 1, 20);
    const x = (ply) => (ply / plies) * width;
    const y = (score) => height / 2 - (graphValue(score, limit) / limit) * (height / 2 - 2);

    svg.replaceChildren();
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.appendChild(element('rect', { x: 0, y: 0, width, height: height / 2, class: 'graph-white' }));
    svg.appendChild(element('rect', { x: 0, y: height / 2, width, height: height / 2, class: 'graph-black' }));
    svg.appendChild(element('line', { x1: 0, y1: height / 2, x2: width, y2: height / 2, class: 'graph-axis' }));

    const points = [];
    scores.forEach((score, ply) => {
        if (score) points.push([x(ply), y(score), ply, score]);
    });
    if (points.length > 1)
        svg.appendChild(
            element('polyline', {
                points: points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' '),
                class: 'graph-line',
            }),
        );
    for (const [px, py, ply, score] of points) {
        const dot = element('circle', { cx: px, cy: py, r: ply === current ? 3.5 : 2, class: 'graph-dot' });
        const title = element('title', {});
        const move = Math.ceil(ply / 2);
        title.textContent = `${ply === 0 ? 'start' : `move ${move}${ply % 2 ? '' : '…'}`}: ${formatScore(score)}`;
        dot.appendChild(title);
        if (onSelect) dot.addEventListener('click', () => onSelect(ply));
        svg.appendChild(dot);
    }
    svg.appendChild(element('line', { x1: x(current), y1: 0, x2: x(current), y2: height, class: 'graph-current' }));
}
