// Resolves once the next frame has been drawn. Redrawing the list and closing an overlay over it
// (which restyles the whole list as it stops being inert) each take tens of milliseconds; done in
// frames of their own, neither holds the window for the time of both.
export const afterNextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
