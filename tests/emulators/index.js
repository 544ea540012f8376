// A stand-in for the hosted "generate" function, run by the platform's official Functions emulator.
// It accepts exactly the payload keys of the generation contract for each mode (the strictness a
// hosted function may have), streams progress chunks when the caller accepts a stream, and answers
// with a real picture. Every call, accepted or refused, and any other function called, is written to
// calls.log beside this file for the test to check.
'use strict';
const fs = require('fs');
const path = require('path');
const { onCall, HttpsError } = require('firebase-functions/v2/https');

const LOG = path.join(__dirname, 'calls.log');
const REGION = 'europe-west1';

// Per mode: the keys that must be there, the keys that may be, and how many pictures it takes.
const CASES = {
  template: { required: ['deviceId', 'mode', 'images', 'templateId', 'text'], optional: ['option'], images: [1, 8] },
  text: { required: ['deviceId', 'mode', 'images', 'prompt', 'aspectRatio'], optional: [], images: [0, 0] },
  restyle: { required: ['deviceId', 'mode', 'images', 'prompt'], optional: [], images: [1, 1] },
  faceSwap: { required: ['deviceId', 'mode', 'images'], optional: [], images: [2, 2] },
  upscale: { required: ['deviceId', 'mode', 'images'], optional: [], images: [1, 1] },
};
const UUID = /^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$/;
const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function record(entry) {
  fs.appendFileSync(LOG, JSON.stringify(entry) + '\n');
}

function refuse(reason) {
  return new HttpsError('invalid-argument', `Bad generate payload: ${reason}`);
}

// Returns the decoded pictures, or throws the refusal.
function check(data) {
  if (data === null || typeof data !== 'object' || Array.isArray(data)) throw refuse('not a map');
  const rules = CASES[data.mode];
  if (!rules) throw refuse(`unknown mode ${JSON.stringify(data.mode)}`);
  for (const key of Object.keys(data)) {
    if (!rules.required.includes(key) && !rules.optional.includes(key)) throw refuse(`unexpected key "${key}"`);
  }
  for (const key of rules.required) {
    if (!(key in data)) throw refuse(`missing key "${key}"`);
  }
  for (const key of Object.keys(data)) {
    if (key === 'images') continue;
    if (typeof data[key] !== 'string') throw refuse(`"${key}" is not a string`);
  }
  if (!UUID.test(data.deviceId)) throw refuse('deviceId is not an upper-case UUID');
  if (!Array.isArray(data.images)) throw refuse('"images" is not a list');
  const [least, most] = rules.images;
  if (data.images.length < least || data.images.length > most) throw refuse(`${data.images.length} images for ${data.mode}`);
  return data.images.map((text, i) => {
    if (typeof text !== 'string' || !BASE64.test(text)) throw refuse(`image ${i} is not Base64`);
    const bytes = Buffer.from(text, 'base64');
    if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) throw refuse(`image ${i} is not a JPEG`);
    return bytes;
  });
}

// A real picture for text to image: a 64×64 PNG in one colour.
function pngPicture() {
  const zlib = require('zlib');
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), body]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(typed));
    return Buffer.concat([length, typed, sum]);
  };
  const size = 64;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(size).fill([40, 120, 200]).flat())]);
  const pixels = zlib.deflateSync(Buffer.concat(Array(size).fill(row)));
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]);
}

exports.generate = onCall({ region: REGION }, async (request, response) => {
  const keys = request.data && typeof request.data === 'object' ? Object.keys(request.data).sort() : [];
  const streaming = Boolean(request.acceptsStreaming);
  if (!request.auth) {
    record({ function: 'generate', keys, streaming, refused: 'not signed in' });
    throw new HttpsError('unauthenticated', 'Unauthenticated');
  }
  let pictures;
  try {
    pictures = check(request.data);
  } catch (error) {
    record({ function: 'generate', keys, streaming, refused: error.message });
    throw error;
  }
  if (streaming) {
    for (const [stage, progress] of [['reading', 0.1], ['composing', 0.4], ['painting', 0.8], ['finishing', 1]])
      await response.sendChunk({ stage, progress });
  }
  record({ function: 'generate', keys, streaming, mode: request.data.mode });
  const picture = pictures.length > 0 ? pictures[0] : pngPicture();
  return { image: picture.toString('base64') };
});

// The local server's extensions: a client that calls them on this backend has not read its declaration.
for (const name of ['pendingResults', 'acknowledgeResults', 'cancelGeneration']) {
  exports[name] = onCall({ region: REGION }, async (request) => {
    record({ function: name, keys: Object.keys(request.data || {}).sort() });
    throw new HttpsError('not-found', `${name} is not a function of this backend`);
  });
}
