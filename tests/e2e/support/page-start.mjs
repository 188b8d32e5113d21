// The one test of "the page has started": its document has loaded and its start-up sequence has
// run to the start-up mark, which the page sets once icons, cards and the version (or, without the
// host, its placeholder) are on screen. The theme from config.json may still be on its way.
export const pageStartedExpression =
  "document.readyState === 'complete' && performance.getEntriesByName('quillbox:interactive').length > 0";
