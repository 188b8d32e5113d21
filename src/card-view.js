// One account card: its title row (grip, chevron, name, edit and delete) and, built when the card
// is first opened, its detail (user ID, password, memo with their copy and reveal controls).
// Every record text goes in as text. A card carries its record's identity (account-store.js) in
// `data-record`, and the record's position now in its id and in the ids of its parts (`card-N`,
// `wrap-N`, `arrow-N`, `body-N`, `pass-text-N`, `pass-icon-N`; `placeCard` sets them where the
// card stands). Its controls address the record by identity: they call the actions the page
// passes in once (`setCardActions`): toggle(id), reveal(id), edit(id), remove(id) and
// startDrag(event, id).
//
// Which records show their password in the clear is kept here by identity (`revealedPasswords`);
// a deleted record takes its entry with it, so a record put back comes in masked.
import { copySecret, copyText } from './toast.js';
import { element } from './elements.js';
import { drawIcons } from './icons.js';
import { fieldText } from './record-fields.js';
import { recordOf, subscribe } from './account-store.js';
import { searchActive } from './search.js';
import { unscramblePassword } from './stored-password.js';
import { TEXT } from './texts.js';

const revealedPasswords = new Set();
let actions = null;

// While a card shows a password, no selection of the page's text starts (by dragging, clicking or
// Ctrl+A): the engine publishes selected text as the primary selection, which a middle click
// anywhere pastes, and it takes even the parts a page leaves unselectable. Text fields keep theirs.
document.addEventListener('selectstart', (event) => {
  const target = event.target.nodeType === Node.ELEMENT_NODE ? event.target : event.target.parentElement;
  if (revealedPasswords.size > 0 && !target?.closest('input, textarea')) event.preventDefault();
});

export function setCardActions(chosen) {
  actions = chosen;
}

subscribe(({ kind, before, after }) => {
  if (kind === 'remove' || kind === 'replaceAll') {
    const now = new Set(after.ids);
    for (const id of before.ids) if (!now.has(id)) revealedPasswords.delete(id);
  }
});

// Shows or hides the password `record` holds on `card`, whose detail is built.
export function showPasswordRevealed(card, id, record) {
  const text = card.querySelector('[id^="pass-text-"]');
  const icon = card.querySelector('[id^="pass-icon-"]');
  const hiding = revealedPasswords.has(id);
  if (hiding) revealedPasswords.delete(id);
  else revealedPasswords.add(id);
  text.textContent = hiding ? TEXT.mask : unscramblePassword(fieldText(record, 'pass'));
  icon.setAttribute('data-lucide', hiding ? 'eye' : 'eye-off');
  nameControl(icon.parentElement, hiding ? TEXT.revealPassword.show : TEXT.revealPassword.hide);
  drawIcons(icon.parentElement);
}

function iconPlaceholder(name, className, size) {
  const node = element('i', className);
  node.setAttribute('data-lucide', name);
  node.setAttribute('width', String(size));
  node.setAttribute('height', String(size));
  return node;
}

const CARD_ICON_NAMES = ['grip-vertical', 'chevron-down', 'pencil', 'trash-2', 'copy', 'eye', 'eye-off'];
let cardIconTemplates = new Map();

// Lucide draws each card icon once per render; the cards get copies. Drawing tens of thousands of
// placeholders one by one would freeze the window on a large list.
export function drawCardIconTemplates() {
  cardIconTemplates = new Map();
  const holder = element('div');
  for (const name of CARD_ICON_NAMES) holder.append(iconPlaceholder(name, '', 24));
  drawIcons(holder);
  for (const icon of holder.children) cardIconTemplates.set(icon.getAttribute('data-lucide'), icon);
}

function cardIcon(name, className, size) {
  const template = cardIconTemplates.get(name);
  if (!template) return iconPlaceholder(name, className, size);
  const icon = template.cloneNode(true);
  icon.setAttribute('class', `lucide lucide-${name}${className ? ` ${className}` : ''}`);
  icon.setAttribute('width', String(size));
  icon.setAttribute('height', String(size));
  return icon;
}

export const positionOfCard = (card) => Number(card.id.slice('card-'.length));
export const identityOfCard = (card) => Number(card.dataset.record);
const cardIdentity = (control) => identityOfCard(control.closest('.list-card'));

function onGripPress(event) {
  actions.startDrag(event, cardIdentity(event.currentTarget));
}
function onTitleClick(event) {
  actions.toggle(cardIdentity(event.currentTarget));
}
// The title acts as a button: Enter or Space opens and closes its card.
function onTitleKey(event) {
  if ((event.key !== 'Enter' && event.key !== ' ') || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  actions.toggle(cardIdentity(event.currentTarget));
}
function onEditClick(event) {
  actions.edit(cardIdentity(event.currentTarget));
}
function onDeleteClick(event) {
  actions.remove(cardIdentity(event.currentTarget));
}
function onRevealClick(event) {
  event.stopPropagation();
  actions.reveal(cardIdentity(event.currentTarget));
}
function onCopyIdClick(event) {
  const record = recordOf(cardIdentity(event.currentTarget));
  if (record) copyText(fieldText(record, 'id'));
}
function onCopyPassClick(event) {
  const record = recordOf(cardIdentity(event.currentTarget));
  if (record) copySecret(unscramblePassword(fieldText(record, 'pass')));
}
function stopClick(event) {
  event.stopPropagation();
}

// An icon button's name, for assistive technology and in its tooltip.
function nameControl(control, label) {
  control.setAttribute('aria-label', label);
  control.title = label;
}

function cardControl(iconName, label, className, size, onClick) {
  const control = element('button', className);
  control.type = 'button';
  nameControl(control, label);
  control.append(cardIcon(iconName, '', size));
  control.addEventListener('click', onClick);
  return control;
}

function detailSection(label, box) {
  const section = element('div');
  section.append(element('div', 'text-[10px] uppercase tracking-wider mb-1', label), box);
  return section;
}

export function buildCard(record, id, position) {
  const card = element('div', 'fade-in block w-full p-2 rounded-2xl list-card');
  card.id = `card-${position}`;
  card.dataset.record = String(id);
  card.style.height = 'auto';

  const titleRow = element('div', 'flex items-center justify-between card-detail');
  const titleStart = element('div', 'flex items-center gap-1 min-w-0 flex-1');
  const grip = element('div', 'p-1 opacity-20 hover:opacity-100 cursor-grab active:cursor-grabbing');
  grip.append(cardIcon('grip-vertical', '', 20));
  grip.addEventListener('mousedown', onGripPress);
  grip.title = searchActive() ? TEXT.noDragWhileSearching : TEXT.reorderHint;
  // The chevron turns at once: a turning transition on it held the window for a tenth of a second
  // on each opening, as the engine drew the card anew in every frame of the turn.
  const arrow = cardIcon('chevron-down', 'opacity-30 flex-none', 18);
  arrow.id = `arrow-${position}`;
  // A blank name would leave the title no width to click: it shows a placeholder, the record keeps its value.
  const service = fieldText(record, 'service');
  const shownName = service.trim() ? service : TEXT.unnamed;
  const name = element('span',
    'font-bold text-lg truncate cursor-pointer hover:text-[#00998a] transition-colors select-none', shownName);
  name.style.cssText = 'display:inline-block;font-size:14px;min-width:0';
  name.tabIndex = 0;
  name.setAttribute('role', 'button');
  name.setAttribute('aria-expanded', 'false');
  name.addEventListener('click', onTitleClick);
  name.addEventListener('keydown', onTitleKey);
  titleStart.append(grip, arrow, name);
  const actions = element('div', 'flex gap-1 pointer-events-auto');
  actions.append(
    cardControl('pencil', TEXT.cardControls.edit(shownName), 'p-2 icon-hover icon-edit rounded-lg cursor-pointer', 16, onEditClick),
    cardControl('trash-2', TEXT.cardControls.delete(shownName), 'p-2 icon-hover icon-delete rounded-lg cursor-pointer', 16, onDeleteClick),
  );
  titleRow.append(titleStart, actions);

  // The detail shows at once when the card opens: fading it in held the window for a tenth of a
  // second, as the engine drew the card anew in every frame of the fade.
  const wrap = element('div');
  wrap.id = `wrap-${position}`;
  wrap.style.cssText = 'display:grid;grid-template-rows:0fr;opacity:0';
  // A closed card's detail is out of reach: no control at zero height takes the focus.
  wrap.inert = true;
  const clip = element('div', 'overflow-hidden w-full');
  clip.addEventListener('click', stopClick);
  wrap.append(clip);
  card.append(titleRow, wrap);
  return card;
}

// The detail body is built when its card is first opened: a collapsed card shows none of it, and
// leaving it out keeps the rendering of a long list fast.
export function buildCardBody(record, id, position) {
  const revealed = revealedPasswords.has(id);
  const body = element('div', 'mt-2 space-y-4 pt-4 border-t card-detail pb-2');
  body.id = `body-${position}`;
  body.style.borderTopColor = 'var(--border)';

  const idBox = element('div', 'flex items-center justify-between text-sm mono p-2 rounded-lg card-text-box');
  idBox.append(
    element('span', 'truncate min-w-0', fieldText(record, 'id')),
    cardControl('copy', TEXT.cardControls.copyId, 'opacity-50 hover:opacity-100 flex-none', 14, onCopyIdClick),
  );

  const passBox = element('div', 'flex items-center justify-between text-sm mono p-2 rounded-lg card-text-box');
  const passText = element('span', 'truncate min-w-0',
    revealed ? unscramblePassword(fieldText(record, 'pass')) : TEXT.mask);
  passText.id = `pass-text-${position}`;
  const passControls = element('div', 'flex gap-2 flex-none');
  const revealLabel = revealed ? TEXT.revealPassword.hide : TEXT.revealPassword.show;
  const reveal = cardControl(revealed ? 'eye-off' : 'eye', revealLabel, 'opacity-50 hover:opacity-100', 14, onRevealClick);
  reveal.firstChild.id = `pass-icon-${position}`;
  passControls.append(reveal, cardControl('copy', TEXT.cardControls.copyPassword, 'opacity-50 hover:opacity-100', 14, onCopyPassClick));
  passBox.append(passText, passControls);

  const memoBox = element('div', 'text-xs p-3 rounded-lg leading-relaxed card-text-box select-text');
  memoBox.style.cssText = 'white-space:pre-wrap !important;word-break:break-all;display:block';
  const memo = fieldText(record, 'memo').trim();
  memoBox.append(memo ? document.createTextNode(memo) : element('span', 'opacity-20 italic', TEXT.noDescription));

  body.append(detailSection('User ID', idBox), detailSection('Password', passBox), detailSection('Memo', memoBox));
  return body;
}

export function showCardOpen(wrap, arrow, opening) {
  wrap.classList.toggle('is-open', opening);
  wrap.inert = !opening;
  wrap.closest('.list-card').querySelector('[aria-expanded]').setAttribute('aria-expanded', String(opening));
  wrap.style.gridTemplateRows = opening ? '1fr' : '0fr';
  wrap.style.opacity = opening ? '1' : '0';
  arrow.style.transform = opening ? 'rotate(180deg)' : 'rotate(0deg)';
}

const CARD_PART_PREFIXES = ['wrap-', 'body-', 'arrow-', 'pass-text-', 'pass-icon-'];

// Gives `card` and its parts the ids of the record's position now.
export function placeCard(card, position) {
  const oldPosition = positionOfCard(card);
  if (oldPosition === position) return;
  for (const prefix of CARD_PART_PREFIXES) {
    const part = card.querySelector(`[id="${prefix}${oldPosition}"]`);
    if (part) part.id = `${prefix}${position}`;
  }
  card.id = `card-${position}`;
}
