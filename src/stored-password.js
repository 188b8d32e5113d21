// The scrambler for this build's key (build-settings.js, generated at build time): every stored
// password is written with `scramblePassword` and read with `unscramblePassword`;
// `isScrambledPassword` tells whether a value from outside was written so.
import { scramblingKey } from './build-settings.js';
import { scrambler } from './scrambling.js';

export const {
  scramble: scramblePassword, unscramble: unscramblePassword, isScrambled: isScrambledPassword,
} = scrambler(scramblingKey);
