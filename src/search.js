// Find as you type: the header's search field narrows the card list to the records whose service,
// user ID or memo hold every word typed. Texts are compared folded: case is ignored, full-width and
// half-width forms are one (NFKC), and katakana reads as hiragana, so "ｸﾞｰｸﾞﾙ", "グーグル" and
// "ぐーぐる" all find the same record.
//
// The folding and matching are pure; the field's key handling at the end needs a document.

// Katakana with a hiragana counterpart 0x60 below it (ァ to ヶ, and the iteration marks ヽ and ヾ).
const KATAKANA_WITH_HIRAGANA = /[\u30a1-\u30f6\u30fd\u30fe]/g;
const KATAKANA_TO_HIRAGANA = 0x60;
// Voiced ヷ, ヸ, ヹ and ヺ have no single hiragana counterpart: the base kana and the voicing mark.
const VOICED_WITHOUT_HIRAGANA = /[\u30f7-\u30fa]/g;
const VOICED_HIRAGANA = { '\u30f7': '\u308f\u3099', '\u30f8': '\u3090\u3099', '\u30f9': '\u3091\u3099', '\u30fa': '\u3092\u3099' };
const PLAIN_ASCII = /^[\x00-\x7f]*$/;

export function foldForSearch(text) {
  // ASCII text is its own NFKC form and holds no kana.
  if (PLAIN_ASCII.test(text)) return text.toLowerCase();
  return text
    .normalize('NFKC')
    .toLowerCase()
    .replace(KATAKANA_WITH_HIRAGANA, (kana) => String.fromCharCode(kana.charCodeAt(0) - KATAKANA_TO_HIRAGANA))
    .replace(VOICED_WITHOUT_HIRAGANA, (kana) => VOICED_HIRAGANA[kana]);
}

// The folded words of a query; none for a query of only spaces (full-width ones included).
export function searchTerms(query) {
  return foldForSearch(query).split(/\s+/).filter(Boolean);
}

// One folded text per record, its searchable fields joined by a line feed: a word never holds
// white space, so no match runs from one field into the next.
export function buildSearchIndex(records, textsOf) {
  return records.map((record) => textsOf(record).map(foldForSearch).join('\n'));
}

export function matchingPositions(index, terms) {
  const positions = [];
  for (let position = 0; position < index.length; position++) {
    const text = index[position];
    if (terms.every((term) => text.includes(term))) positions.push(position);
  }
  return positions;
}

// The query in force and the index of the records last searched, rebuilt only when the list read
// from storage changes, so a keystroke costs one pass over short texts.
const current = { terms: [], records: null, index: [] };

export const searchActive = () => current.terms.length > 0;

export function setSearchQuery(query) {
  current.terms = searchTerms(query);
}

// Indexes `records` ahead of the first keystroke (when the field takes the focus, say).
export function prepareSearch(records, textsOf) {
  if (current.records === records) return;
  current.records = records;
  current.index = buildSearchIndex(records, textsOf);
}

// The positions the list shows: every position without a query, else those that match.
export function shownPositions(records, textsOf) {
  if (!searchActive()) return null;
  prepareSearch(records, textsOf);
  return matchingPositions(current.index, current.terms);
}

const isPlainKey = (event) => !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;

// Typing filters with the next frame, once for all the keys typed before it; Esc empties the field
// and goes back to the list; Enter or Down goes to the first card shown. `onFocus` runs when the
// field takes the focus.
export function attachSearchField(field, { onQuery, toList, onFocus }) {
  let frame = 0;
  const applyNow = (query) => {
    cancelAnimationFrame(frame);
    frame = 0;
    onQuery(query);
  };
  field.addEventListener('focus', onFocus);
  field.addEventListener('input', () => {
    if (!frame) frame = requestAnimationFrame(() => applyNow(field.value));
  });
  field.addEventListener('keydown', (event) => {
    if (!isPlainKey(event) || event.isComposing) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      if (field.value !== '' || frame) {
        field.value = '';
        applyNow('');
      }
      toList();
    } else if (event.key === 'Enter' || event.key === 'ArrowDown') {
      event.preventDefault();
      if (frame) applyNow(field.value);
      toList();
    }
  });
}

export function focusSearchField(field) {
  field.focus();
  field.select();
}
