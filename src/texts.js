// Every text the page shows the user (TEXT) and writes to the console (LOG), kept in one place so
// a wording is changed once. Texts with a part that varies are functions of it.
//
// Pure data: no document, no storage.

// Line numbers as the reports list them: the first few, then how many more.
const lineList = (lines, more) => `${lines.join(', ')}行目` + (more > 0 ? ` ほか${more}行` : '');

// A header name as a question shows it: at most 40 characters.
const clipped = (text) => ([...text].length > 40 ? `${[...text].slice(0, 40).join('')}…` : text);

// What stands for a blank service name, in a card's title and in the import's report.
const UNNAMED = '（名前なし）';

export const TEXT = {
  saved: '保存しました',
  copied: 'コピーしました',
  mask: '\u2022'.repeat(8),
  noDescription: 'No description',
  newEntryTitle: '新規登録',
  editTitle: '情報を編集',
  revealPassword: { show: 'パスワードを表示', hide: 'パスワードを隠す' },
  // The names of a card's icon buttons, for assistive technology and their tooltips.
  cardControls: {
    edit: (service) => `「${service}」を編集`,
    delete: (service) => `「${service}」を削除`,
    copyId: 'IDをコピー',
    copyPassword: 'パスワードをコピー',
  },
  missingRecord: '対象のデータが見つかりません。再描画します。',
  dragSynced: '同期完了。すべて正常です。',
  exportDone: 'エクスポートが完了しました',
  exportFailed: 'エクスポート失敗: ',
  importFailed: 'インポート失敗: ',
  // Why a CSV file is refused, after importFailed.
  csvEncoding: {
    utf8WithBomInvalid: 'ファイルの先頭に UTF-8 の印（BOM）がありますが、UTF-8 として読めない文字が含まれています',
    notUtf8OrShiftJis: 'ファイルの文字コードが UTF-8 でも Shift_JIS でもありません。UTF-8 か Shift_JIS で保存し直してください',
  },
  // The report that ends every import: what was added and skipped, then why.
  importReport: {
    done: (added, skipped) => `インポートが完了しました。追加: ${added}件` + (skipped > 0 ? `、スキップ: ${skipped}件` : ''),
    foreignDone: (format, added, skipped) => `${format} のCSVをインポートしました。追加: ${added}件、スキップ: ${skipped}件`,
    nothingBecause: {
      empty: '・ファイルが空です',
      headerOnly: '・1行目は見出しとして読み飛ばすため、ほかに取り込む行がありません',
      semicolonSeparated: '・区切り文字がセミコロン（;）です。コンマ（,）区切りのCSVで保存し直してください',
      tabSeparated: '・区切り文字がタブです。コンマ（,）区切りのCSVで保存し直してください',
    },
    skippedRows: {
      unclosedQuote: (lines, more) => `・引用符（"）が閉じられていない行: ${lineList(lines, more)}`,
      textAfterQuote: (lines, more) => `・閉じた引用符（"）のあとに文字が続く行: ${lineList(lines, more)}`,
      tooFewFields: (lines, more) => `・列が3つに満たない行: ${lineList(lines, more)}`,
    },
    duplicates: (count) => `・すでに登録済み（サービス名・ID・パスワードが同じ）: ${count}件`,
    unstorable: (service, chars) => `・「${service}」: パスワードに使用できない文字が含まれています（${chars.join(', ')}）`,
    moreUnstorable: (count) => `・ほか${count}件: パスワードに使用できない文字が含まれています`,
    unnamed: UNNAMED,
  },
  // The questions an import asks before it reads a file: { title, text, yes }; no cancels it.
  importQuestion: {
    columnOrder: (header) => ({
      title: '列の順番を確認してください',
      text: '1行目は見出しとして読み飛ばし、2行目からの各列を次のように取り込みます。\n'
        + ['サービス名', 'ID', 'パスワード', 'メモ']
          .map((target, column) => `${column + 1}列目${header[column] === undefined ? '' : `「${clipped(header[column])}」`} → ${target}`)
          .join('\n')
        + '\n5列目以降は取り込みません。この順番で取り込みますか？',
      yes: 'この順番で取り込む',
    }),
    plainPasswords: (lines, more) => ({
      title: 'パスワードの形式を確認してください',
      text: `このファイルのパスワードは、このアプリが書き出したスクランブル済みの形ではないようです（${lineList(lines, more)}）。`
        + 'パスワードを書かれているとおりの文字（平文）として取り込みますか？',
      yes: '平文として取り込む',
    }),
    no: 'キャンセル',
  },
  unnamed: UNNAMED,
  noMatches: (query) => `「${query}」に一致するアカウントはありません`,
  noDragWhileSearching: '検索中は並べ替えできません',
  reorderHint: 'ドラッグ、またはタイトルで Alt+↑/↓ を押すと並べ替えられます',
  unusablePasswordChars: (chars) => `パスワードに使用できない文字が含まれています: ${chars.join(', ')}`,
  strengthLevels: ['弱い', 'やや弱い', '普通', '強い', 'とても強い'],
  strength: (level, bits) => `強度: ${level}（約${Math.floor(bits)}ビット）`,
  strengthRefused: '強度: 使用できない文字が含まれているため保存できません',
  health: {
    reasons: {
      breached: '漏えい', empty: 'パスワードなし', reused: '使い回し', weak: '弱い', similar: '類似', short: '短い',
    },
    breached: (count) => `漏えい ${count.toLocaleString('ja-JP')}回`,
    reused: (names, more) => `使い回し（${names.join('、')}${more ? `ほか${more}件` : ''}と同じ）`,
    similar: (names, more) => `類似（${names.join('、')}${more ? `ほか${more}件` : ''}と似ている）`,
    checked: '確認した件数',
    withFindings: '問題のある件数',
    computing: '診断しています…',
    rating: (rated, total) => `パスワードの強度を判定しています…（${rated}/${total}件）`,
    noFindings: '問題のあるパスワードは見つかりませんでした',
    failed: (reason) => `診断できませんでした: ${reason}`,
    notABreachList:
      '選んだファイルは漏えいパスワードの一覧ではありません。SHA-1 形式でハッシュ順に並んだ一覧（1行に「ハッシュ:回数」）を選んでください。',
    breachFailed: (reason) => `漏えいチェックに失敗しました: ${reason}`,
  },
  vault: {
    turnedOn: 'マスターパスワードで保護しました',
    turnedOff: 'マスターパスワードによる保護を解除しました',
    changed: 'マスターパスワードを変更しました',
  },
  strayList: {
    found: (count) => `${count}件のアカウント`,
    merged: (count) => `${count}件のアカウントを保護された一覧に統合しました`,
    discarded: '保護されていない一覧を破棄しました',
    failed: (reason) => `保護されていない一覧を削除できませんでした（${reason}）`,
  },
  deleted: (service) => `「${service}」を削除しました`,
  deletedUnnamed: '削除しました',
  undoDelete: '元に戻す',
  undoDeleteOf: (service) => `「${service}」の削除を元に戻す`,
  undoDeleteUnnamed: '削除を元に戻す',
  restored: '元に戻しました',
  corruptAccounts: (copies) =>
    '保存されていたアカウント一覧を読み込めませんでした（データが壊れています）。' +
    `元のデータは消さずに保管してあります: ${copies.join('、')}。` +
    '一覧は空の状態で使い続けられます。次に登録・変更すると、読み込めなかったデータは置き換えられます。',
  corruptCopyInStorage: (key) => `ローカルストレージのキー「${key}」`,
  corruptCopyInFile: (path) => `ファイル「${path}」`,
  corruptCopyMissing:
    '保存されていたアカウント一覧を読み込めず、その控えも作成できませんでした。データを守るため、変更は保存されません。',
  mirrorFailed: (reason) =>
    `「ドキュメント」フォルダーにアカウント一覧の控え（passwords.json）を書き込めませんでした（${reason}）。` +
    '変更はアプリ内に保存されています。次に変更したときに、もう一度書き込みます。',
  lockedNoChange: 'ロックされているため、変更は保存されません',
  storageFull:
    'アプリの保存領域（約5 MB）がいっぱいのため、この変更は保存できませんでした。一覧は変更前のままです。' +
    '長いメモを短くするか、不要なアカウントを削除してから、もう一度お試しください。',
  // Before the reason a change was refused (storageFull, lockedNoChange, ...).
  changeNotSaved: '保存できませんでした: ',
  sealFailed: (reason) => `変更を暗号化して保存できませんでした（${reason}）。ロックを解除してからもう一度変更してください。`,
};

export const LOG = {
  documentsSaved: 'Documents saved:',
  documentsFailed: 'Save to Documents failed:',
  configInitError: 'Config Init Error:',
  configSaveError: 'Config Save Error:',
  versionError: 'バージョン取得エラー:',
  browserError: 'ブラウザ起動エラー:',
  noHost: 'Host environment not detected: host features are unavailable in this session.',
  corruptCopyFailed: 'Copy of the unreadable account list failed:',
  sealFailed: 'Sealing the account list failed:',
};

// The label under a strength meter: empty until there is something to rate.
export const strengthText = (strength) =>
  strength.level === null ? '' : TEXT.strength(TEXT.strengthLevels[strength.level], strength.bits);

// The message of an error from the page or the host (which rejects with plain strings), for the user.
export const errorText = (error) => (error instanceof Error ? error.message : String(error));
