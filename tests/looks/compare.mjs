// Compares two folders of looks taken by capture.mjs, picture by picture and pixel by pixel. For
// every picture that differs it prints how many pixels differ, by how much at most and where, and
// writes BEFORE_DIR/../look-diff/<name>.png: the after picture dimmed, with every differing pixel
// in red. Exits 1 when any picture differs or is missing on one side.
//
//   node tests/looks/compare.mjs BEFORE_DIR AFTER_DIR
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { deflateSync } from 'node:zlib';

import { decodePng, PNG_SIGNATURE } from '../e2e/support/png.mjs';

const [beforeDir, afterDir] = process.argv.slice(2);
if (!beforeDir || !afterDir) {
  console.error('usage: node tests/looks/compare.mjs BEFORE_DIR AFTER_DIR');
  process.exit(2);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}

function encodePng({ width, height, rgba }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([PNG_SIGNATURE, chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The screenshot helper redraws the top-left pixel at an alpha of about 1/255 while it waits for the
// page's next drawing; that one pixel is not part of the page's look.
const isScreenshotMark = (x, y) => x === 0 && y === 0;

function compare(before, after) {
  if (before.width !== after.width || before.height !== after.height) {
    return { sizes: `${before.width}×${before.height} against ${after.width}×${after.height}` };
  }
  const diff = { width: after.width, height: after.height, rgba: Buffer.alloc(after.rgba.length) };
  let count = 0;
  let largest = 0;
  const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
  for (let y = 0; y < after.height; y++) {
    for (let x = 0; x < after.width; x++) {
      const i = (y * after.width + x) * 4;
      let delta = 0;
      for (let k = 0; k < 3; k++) delta = Math.max(delta, Math.abs(before.rgba[i + k] - after.rgba[i + k]));
      const differs = delta > 0 && !isScreenshotMark(x, y);
      if (differs) {
        count++;
        largest = Math.max(largest, delta);
        Object.assign(box, { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x), bottom: Math.max(box.bottom, y) });
      }
      const grey = Math.round((after.rgba[i] + after.rgba[i + 1] + after.rgba[i + 2]) / 12);
      diff.rgba.set(differs ? [255, 0, 0, 255] : [grey, grey, grey, 255], i);
    }
  }
  return { count, largest, box, diff };
}

const pictures = (dir) => readdirSync(dir).filter((name) => name.endsWith('.png'));
const names = [...new Set([...pictures(beforeDir), ...pictures(afterDir)])].sort();
const diffDir = join(dirname(resolve(beforeDir)), 'look-diff');
let differing = 0;
for (const name of names) {
  let before;
  let after;
  try {
    [before, after] = [decodePng(join(beforeDir, name)), decodePng(join(afterDir, name))];
  } catch (error) {
    differing++;
    console.log(`${name}: ${error.code === 'ENOENT' ? 'missing on one side' : error.message}`);
    continue;
  }
  const result = compare(before, after);
  if (result.sizes) {
    differing++;
    console.log(`${name}: sizes differ, ${result.sizes}`);
  } else if (result.count > 0) {
    differing++;
    mkdirSync(diffDir, { recursive: true });
    writeFileSync(join(diffDir, name), encodePng(result.diff));
    const { left, top, right, bottom } = result.box;
    console.log(`${name}: ${result.count} pixels differ (largest channel difference ${result.largest}) within x ${left}–${right}, y ${top}–${bottom}`);
  } else {
    console.log(`${name}: same`);
  }
}
console.log(differing === 0 ? `all ${names.length} looks are the same` : `${differing} of ${names.length} looks differ; red marks in ${diffDir}`);
process.exit(differing === 0 ? 0 : 1);
