// The banner under the header that tells the user about trouble with their stored data: an
// account list that could not be read, a copy in Documents that could not be written. It stays
// until the user closes it or the trouble it names is over, and holds one text per concern, so
// one kind of trouble never hides another. Closing it clears every text it shows; a concern shown
// again after that brings it back. Every text is inserted as text.

let banner = null; // { notice, holder } once attached
const texts = new Map(); // concern → text, in the order first shown

function draw() {
  if (!banner) return;
  banner.holder.replaceChildren(...[...texts.values()].map((text) => {
    const line = document.createElement('span');
    line.className = 'block';
    line.textContent = text;
    return line;
  }));
  banner.notice.classList.toggle('hidden', texts.size === 0);
}

export function attachStorageNotice(notice, holder, closeButton) {
  banner = { notice, holder };
  closeButton.addEventListener('click', () => {
    texts.clear();
    draw();
  });
}

export function showStorageNotice(concern, text) {
  texts.set(concern, text);
  draw();
}

export function withdrawStorageNotice(concern) {
  if (texts.delete(concern)) draw();
}
