// The one way the page reaches the host: the bridge the host injects before the page runs, or
// undefined when the page runs without it (a plain browser), where host features are left out.
// Read at each use, never kept, so every caller sees the same bridge the same way.

export const host = () => globalThis.hostBridge;
