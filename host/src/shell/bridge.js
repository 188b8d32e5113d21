// Creates `hostBridge`, the page's only way into the host. Injected into the top frame of the
// application's own page before any page script runs. The host splices in this launch's secret;
// it stays in this closure, so a frame that reaches the message handler without this script has
// nothing to sign its messages with.
(() => {
  'use strict';
  const secret = '__QUILLBOX_BRIDGE_SECRET__';
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillbox;
  if (!channel || window !== window.top || 'hostBridge' in window) return;

  // Taken now, so a page script that replaces a global later cannot change what the bridge does.
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const fromCharCode = String.fromCharCode;
  const encodeBase64 = window.btoa.bind(window);
  const decodeBase64 = window.atob.bind(window);
  // The engine's own base64 for byte arrays, where it has one: a megabyte of text went through the
  // string conversions below in about 80 ms, through these in a few.
  const nativeBytesToBase64 = Uint8Array.prototype.toBase64;
  const nativeBase64ToBytes = Uint8Array.fromBase64;
  const utf8Encoder = new TextEncoder();
  const utf8Decoder = new TextDecoder('utf-8');
  const isArray = Array.isArray;
  const freeze = Object.freeze;
  const PromiseType = Promise;

  // Every failure reaches the page as plain text, never as an Error object or a code.
  const asText = (failure) => {
    if (typeof failure === 'string') return failure;
    if (failure && typeof failure.message === 'string') return failure.message;
    return String(failure);
  };
  const reject = (text) => PromiseType.reject(text);

  const call = (op, args) => {
    let sent;
    try {
      sent = post({ secret, op, args });
    } catch (failure) {
      return reject(asText(failure));
    }
    return PromiseType.resolve(sent).then(
      (reply) => (typeof reply === 'string' ? parse(reply) : null),
      (failure) => {
        throw asText(failure);
      },
    );
  };

  class ArgumentError {
    constructor(text) {
      this.text = text;
    }
  }
  const describe = (value) => (value === null ? 'null' : isArray(value) ? 'array' : typeof value);
  const fail = (op, name, expected, value) => {
    throw new ArgumentError(`invalid args \`${name}\` for command \`${op}\`: expected ${expected}, found ${describe(value)}`);
  };
  const text = (op, name, value) => (typeof value === 'string' ? value : fail(op, name, 'a string', value));
  const optionalText = (op, name, value) => (value === undefined ? undefined : text(op, name, value));
  const optionalFlag = (op, name, value) =>
    value === undefined || typeof value === 'boolean' ? value : fail(op, name, 'a boolean', value);
  const options = (op, value) =>
    value === undefined || value === null ? {} : typeof value === 'object' && !isArray(value) ? value : fail(op, 'options', 'an object', value);
  const texts = (op, name, value) => {
    if (!isArray(value)) fail(op, name, 'an array of strings', value);
    return value.map((item) => text(op, name, item));
  };
  const filters = (op, value) => {
    if (value === undefined) return undefined;
    if (!isArray(value)) fail(op, 'filters', 'an array', value);
    return value.map((filter) => {
      if (filter === null || typeof filter !== 'object') fail(op, 'filters', 'objects with a name and extensions', filter);
      return { name: text(op, 'filters', filter.name), extensions: texts(op, 'filters', filter.extensions) };
    });
  };
  // Only plain JSON crosses the channel: functions and other values that JSON cannot carry are
  // refused here, since posting them would leave the promise unsettled.
  const jsonValue = (op, name, value) => {
    if (value === undefined) return undefined;
    let serialised;
    try {
      serialised = stringify(value);
    } catch (failure) {
      throw new ArgumentError(`invalid args \`${name}\` for command \`${op}\`: ${asText(failure)}`);
    }
    return serialised === undefined ? fail(op, name, 'a JSON value', value) : parse(serialised);
  };

  // Builds the arguments first; a wrong type rejects before anything is posted.
  const operation = (op, buildArgs, decodeReply) =>
    (...given) => {
      let args;
      try {
        args = buildArgs(...given);
      } catch (failure) {
        return reject(failure instanceof ArgumentError ? failure.text : asText(failure));
      }
      const reply = call(op, args);
      return decodeReply ? reply.then(decodeReply) : reply;
    };

  const bytesToBase64 = (bytes) => {
    if (nativeBytesToBase64) return nativeBytesToBase64.call(bytes);
    let binary = '';
    for (let start = 0; start < bytes.length; start += 0x8000) {
      binary += fromCharCode(...bytes.subarray(start, start + 0x8000));
    }
    return encodeBase64(binary);
  };
  const base64ToBytes = (base64) => {
    if (nativeBase64ToBytes) return nativeBase64ToBytes.call(Uint8Array, base64);
    const binary = decodeBase64(base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  // The page's text decoder rules: a leading byte-order mark goes, invalid sequences become U+FFFD.
  const base64ToText = (base64) => utf8Decoder.decode(base64ToBytes(base64));

  const pathOf = (op) => (path) => ({ path: text(op, 'path', path) });
  const directory = (name) => () => ({ directory: name });
  const none = () => ({});

  const hostBridge = {
    core: {
      invoke: operation('core:invoke', (cmd, args) => {
        const invocation = { cmd: text('core:invoke', 'cmd', cmd) };
        const value = jsonValue('core:invoke', 'args', args);
        if (value !== undefined) invocation.args = value;
        return invocation;
      }),
    },
    dialog: {
      open: operation('dialog:open', (given) => {
        const o = options('dialog:open', given);
        return {
          multiple: optionalFlag('dialog:open', 'multiple', o.multiple),
          filters: filters('dialog:open', o.filters),
          title: optionalText('dialog:open', 'title', o.title),
          defaultPath: optionalText('dialog:open', 'defaultPath', o.defaultPath),
        };
      }),
      save: operation('dialog:save', (given) => {
        const o = options('dialog:save', given);
        return {
          filters: filters('dialog:save', o.filters),
          title: optionalText('dialog:save', 'title', o.title),
          defaultPath: optionalText('dialog:save', 'defaultPath', o.defaultPath),
        };
      }),
      message: operation('dialog:message', (message, given) => {
        const o = typeof given === 'string' ? { title: given } : options('dialog:message', given);
        return { message: text('dialog:message', 'message', message), title: optionalText('dialog:message', 'title', o.title) };
      }),
      confirm: operation('dialog:confirm', (message) => ({ message: text('dialog:confirm', 'message', message) })),
      ask: operation('dialog:ask', (message) => ({ message: text('dialog:ask', 'message', message) })),
    },
    fs: {
      readTextFile: operation('fs:read_text_file', pathOf('fs:read_text_file'), base64ToText),
      // The same file's bytes undecoded, for a page that must tell its encoding itself.
      readFile: operation('fs:read_text_file', pathOf('fs:read_text_file'), base64ToBytes),
      writeTextFile: operation('fs:write_text_file', (path, contents) => ({
        path: text('fs:write_text_file', 'path', path),
        data: bytesToBase64(utf8Encoder.encode(text('fs:write_text_file', 'contents', contents))),
      })),
      exists: operation('fs:exists', pathOf('fs:exists')),
      mkdir: operation('fs:mkdir', pathOf('fs:mkdir')),
    },
    path: {
      appDataDir: operation('path:resolve_directory', directory('appData')),
      documentDir: operation('path:resolve_directory', directory('document')),
      join: operation('path:join', (...parts) => ({ parts: texts('path:join', 'paths', parts) })),
      normalize: operation('path:normalize', pathOf('path:normalize')),
      basename: operation('path:basename', pathOf('path:basename')),
      dirname: operation('path:dirname', pathOf('path:dirname')),
      extname: operation('path:extname', pathOf('path:extname')),
      isAbsolute: operation('path:is_absolute', pathOf('path:is_absolute')),
    },
    shell: {
      // Only the address: the page never chooses the program that opens it.
      open: operation('shell:open', (address) => ({ address: text('shell:open', 'address', address) })),
    },
    opener: {
      openUrl: operation('opener:open_url', (url) => ({ url: text('opener:open_url', 'url', url) })),
      openPath: operation('opener:open_path', pathOf('opener:open_path')),
      revealItemInDir: operation('opener:reveal_item_in_dir', pathOf('opener:reveal_item_in_dir')),
    },
    clipboard: {
      // A password: marked secret for clipboard managers and taken off the clipboard again later.
      writeSecretText: operation('clipboard:write_secret_text', (value) => ({
        text: text('clipboard:write_secret_text', 'text', value),
      })),
    },
    breach: {
      // Hashes only: the page never sends a password for the breach check.
      lookup: operation('breach:lookup', (path, hashes) => ({
        path: text('breach:lookup', 'path', path),
        hashes: texts('breach:lookup', 'hashes', hashes),
      })),
    },
    vault: {
      // The host keeps the protected list: the master password is typed into the host's own
      // dialogs, never into the page, and the sealed list never passes through it.
      state: operation('vault:state', none),
      opened: operation('vault:opened', none),
      store: operation('vault:store', (plaintext) => ({ plaintext: text('vault:store', 'plaintext', plaintext) })),
      lock: operation('vault:lock', none),
      turnOn: operation('vault:turn_on', (plaintext) => ({ plaintext: text('vault:turn_on', 'plaintext', plaintext) })),
      changePassword: operation('vault:change_password', none),
      turnOff: operation('vault:turn_off', none),
      forgetStoredList: operation('vault:forget_stored_list', none),
    },
    app: {
      getName: operation('app:name', none),
      getVersion: operation('app:version', none),
      getIdentifier: operation('app:identifier', none),
    },
    webview: {
      print: operation('webview:print', none),
    },
  };
  for (const namespace of Object.values(hostBridge)) freeze(namespace);
  Object.defineProperty(window, 'hostBridge', { value: freeze(hostBridge), enumerable: true });
})();
