// The CSV exports of other password managers, recognised by their header row, and their rows turned
// into entries for the account list. These files hold clear passwords and name their columns, so
// the columns are found by name; a file with any other header is not one of them.
//
// Pure: no document, no storage. The caller parses the CSV text and scrambles the passwords.

// `header`: the columns a file of the format starts with, in this order (compared without regard to
// case or surrounding spaces; further columns may follow). The other names pick the columns read.
const FORMATS = [
  {
    name: 'Chrome / Edge',
    header: ['name', 'url', 'username', 'password'],
    title: 'name', url: 'url', username: 'username', password: 'password', notes: 'note',
  },
  {
    name: 'Firefox',
    header: ['url', 'username', 'password', 'httpRealm', 'formActionOrigin', 'guid', 'timeCreated',
      'timeLastUsed', 'timePasswordChanged'],
    title: null, url: 'url', username: 'username', password: 'password', notes: null,
  },
  {
    name: 'Bitwarden',
    header: ['folder', 'favorite', 'type', 'name', 'notes', 'fields', 'reprompt', 'login_uri', 'login_username',
      'login_password', 'login_totp'],
    title: 'name', url: 'login_uri', username: 'login_username', password: 'login_password', notes: 'notes',
  },
  {
    name: 'KeePassXC',
    header: ['Group', 'Title', 'Username', 'Password', 'URL', 'Notes'],
    title: 'Title', url: 'URL', username: 'Username', password: 'Password', notes: 'Notes',
  },
  {
    name: 'LastPass',
    header: ['url', 'username', 'password', 'totp', 'extra', 'name', 'grouping', 'fav'],
    title: 'name', url: 'url', username: 'username', password: 'password', notes: 'extra',
  },
  {
    name: '1Password',
    header: ['Title', 'Url', 'Username', 'Password'],
    title: 'Title', url: 'Url', username: 'Username', password: 'Password', notes: 'Notes',
  },
];

const BYTE_ORDER_MARK = '\ufeff';
const columnName = (text) => text.replace(BYTE_ORDER_MARK, '').trim().toLowerCase();

// The format whose header `headerRow` (the first row's fields) carries, or null.
export function recognizeForeignCsv(headerRow) {
  if (!headerRow) return null;
  const names = headerRow.map(columnName);
  const format = FORMATS.find(({ header }) => header.every((name, column) => names[column] === name.toLowerCase()));
  if (!format) return null;
  const columnOf = (name) => (name === null ? -1 : names.indexOf(name.toLowerCase()));
  return {
    name: format.name,
    columns: {
      title: columnOf(format.title),
      url: columnOf(format.url),
      username: columnOf(format.username),
      password: columnOf(format.password),
      notes: columnOf(format.notes),
    },
  };
}

const isBlank = (text) => text.trim() === '';

// The host of the first address in `urls` (some formats list several, separated by commas), or
// the text itself when it is no address.
export function hostOf(urls) {
  const first = urls.split(/[\s,]+/).find(Boolean) ?? '';
  for (const candidate of [first, `https://${first}`]) {
    try {
      const { hostname } = new URL(candidate);
      if (hostname) return hostname;
    } catch {
      // Not an address in this form; the next form, or the text itself.
    }
  }
  return first;
}

// An entry per data row (blank rows left out), in file order, with its clear password:
// `service` is the title, or the address's host when the title is blank; `memo` is the address
// and the notes, on lines of their own, with line feeds for line ends as the entry form writes them.
export function foreignEntries(rows, format) {
  const { columns } = format;
  const field = (row, column) => (column >= 0 ? row[column] ?? '' : '');
  const entries = [];
  for (const row of rows.slice(1)) {
    if (row.every(isBlank)) continue;
    const title = field(row, columns.title);
    const url = field(row, columns.url);
    const notes = field(row, columns.notes);
    entries.push({
      service: isBlank(title) ? hostOf(url) : title,
      id: field(row, columns.username),
      password: field(row, columns.password),
      memo: [url, notes].filter((part) => !isBlank(part)).join('\n').replace(/\r\n?/g, '\n'),
    });
  }
  return entries;
}

// Which entries become records. An entry is skipped when its service, user ID and password equal a
// record already in the list (or one taken from earlier in the same file), or when its password
// holds characters the scrambler cannot store. `existing` holds the list's records; the helpers
// scramble a clear password, give a record's service, user ID and the clear passwords its stored
// value may stand for, and list a password's unusable characters.
export function planForeignImport(existing, entries, { scramble, readingsOf, unusableCharacters }) {
  const identity = (service, id, password) => JSON.stringify([service, id, password]);
  const known = new Set(existing.flatMap((record) => {
    const [service, id, passwords] = readingsOf(record);
    return passwords.map((password) => identity(service, id, password));
  }));
  const plan = { records: [], duplicates: 0, unstorable: [] };
  for (const entry of entries) {
    const characters = unusableCharacters(entry.password);
    if (characters.length > 0) {
      plan.unstorable.push({ service: entry.service, characters });
      continue;
    }
    const key = identity(entry.service, entry.id, entry.password);
    if (known.has(key)) {
      plan.duplicates++;
      continue;
    }
    known.add(key);
    plan.records.push({ service: entry.service, id: entry.id, pass: scramble(entry.password), memo: entry.memo });
  }
  return plan;
}
