// Runs `lumora-cli generate` for every case of the generation contract, in the plain and the streaming
// form, against the emulators that run-emulator-test.sh started; each picture must be filed. Then the
// stand-in's call log must hold exactly one accepted "generate" call per run, in the form asked for,
// and nothing else: no refused payload, no other function.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const assert = require('assert');

const [cli, work, callLog, fixtures] = process.argv.slice(2);
const photo = path.join(fixtures, 'chelsea.png');
const other = path.join(fixtures, 'coffee.png');

const cases = [
  { name: 'template', args: ['--template', 'gold', '--photo', photo, '--option', 'Shiny', '--text', 'at night'], mode: 'template' },
  { name: 'template without option or text', args: ['--template', 'gold', '--photo', photo], mode: 'template' },
  { name: 'text to image', args: ['--text-to-image', 'a lighthouse in a storm', '--ratio', '16:9'], mode: 'text' },
  { name: 'restyle', args: ['--restyle', other, '--prompt', 'watercolour'], mode: 'restyle' },
  { name: 'face swap', args: ['--face-swap', photo, other], mode: 'faceSwap' },
  { name: 'enhance', args: ['--enhance', other], mode: 'upscale' },
];

const env = { ...process.env, LUMORA_BACKEND_CONFIG: path.join(work, 'backend.json'), QT_QPA_PLATFORM: 'offscreen' };
const expected = [];
let index = 0;
for (const form of ['plain', 'streaming']) {
  for (const c of cases) {
    const dataDir = path.join(work, `cli-${index++}`);
    const args = ['generate', ...c.args, '--data-dir', dataDir, ...(form === 'plain' ? ['--plain'] : [])];
    let output;
    try {
      output = execFileSync(cli, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 120000 });
    } catch (error) {
      assert.fail(`${c.name} (${form}): lumora-cli failed: ${error.stderr || error.message}`);
    }
    const answer = JSON.parse(output.trim().split('\n').pop());
    assert.ok(fs.statSync(answer.file).size > 0, `${c.name} (${form}): the picture is filed`);
    console.log(`${c.name} (${form}): filed ${path.basename(answer.file)}`);
    expected.push({ mode: c.mode, streaming: form === 'streaming' });
  }
}

const calls = fs.readFileSync(callLog, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
for (const call of calls) {
  assert.strictEqual(call.function, 'generate', `only "generate" is called, not ${call.function}`);
  assert.strictEqual(call.refused, undefined, `a payload was refused: ${call.refused}`);
}
assert.deepStrictEqual(calls.map((call) => ({ mode: call.mode, streaming: call.streaming })), expected);
console.log(`${calls.length} calls of "generate", each with exactly the contract's keys`);
