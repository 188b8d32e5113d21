// Reads the pixels of a window the way a person would see them: `xwd` dumps the X window's
// contents, and this decodes the dump (the X Window Dump format: a big-endian header, an optional
// colour map, then rows of pixels in the server's byte order).
import { spawn } from 'node:child_process';

export function captureWindow(windowId) {
  return new Promise((resolve, reject) => {
    const child = spawn('xwd', ['-silent', '-id', String(windowId)], { stdio: ['ignore', 'pipe', 'pipe'] });
    const chunks = [];
    let stderr = '';
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code === 0) resolve(decodeXwd(Buffer.concat(chunks)));
      else reject(new Error(`xwd failed: ${stderr.trim()}`));
    });
  });
}

const lowestBit = (mask) => 31 - Math.clz32(mask & -mask);

export function decodeXwd(dump) {
  const field = (index) => dump.readUInt32BE(index * 4);
  const [headerSize, width, height] = [field(0), field(4), field(5)];
  const [byteOrder, bitsPerPixel, bytesPerLine] = [field(7), field(11), field(12)];
  const masks = [field(14), field(15), field(16)];
  const colourCount = field(19);
  if (bitsPerPixel !== 24 && bitsPerPixel !== 32) throw new Error(`a ${bitsPerPixel}-bit window dump: only true colour is read`);
  const bytesPerPixel = bitsPerPixel / 8;
  const pixels = headerSize + colourCount * 12;
  return {
    width,
    height,
    // [red, green, blue] of the pixel at (x, y).
    at(x, y) {
      const offset = pixels + y * bytesPerLine + x * bytesPerPixel;
      const value = byteOrder === 0 ? dump.readUIntLE(offset, bytesPerPixel) : dump.readUIntBE(offset, bytesPerPixel);
      return masks.map((mask) => (value & mask) >>> lowestBit(mask));
    },
  };
}
