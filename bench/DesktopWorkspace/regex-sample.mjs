// The sample of the regex benchmarks: about 1 MB of log-like text holding 1,000 dates.
export const pattern = '(\\d{4})-(\\d{2})';
export const flags = 'gm';
export const replacement = '$2/$1';

export function sampleText() {
    const filler = 'lorem ipsum dolor sit amet, consectetur adipiscing elit; ';
    let text = '';
    for (let i = 0; i < 1000; i++) {
        text += `${2000 + (i % 30)}-${String(1 + (i % 12)).padStart(2, '0')} `;
        while (text.length < (i + 1) * 1048) text += filler;
        text += '\n';
    }
    return text;
}
