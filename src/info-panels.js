// The information panels the settings open: the terms of use, the privacy policy, and the
// application's licence information. `infoPanel(kind)` gives a panel's title and a new body to
// show; any kind other than 'terms' or 'privacy' is the licence panel. Every text goes in as text.
import { element } from './elements.js';

const TERMS = [
  ['第1条（免責事項）', '本アプリの使用により発生したデータの損失、損害等について、開発者（Tarnwick）は一切の責任を負いません。バックアップはユーザー自身で行ってください。'],
  ['第2条（データの管理）', '入力されたデータはローカル環境に暗号化して保存されますが、その完全性や永続性を保証するものではありません。ユーザーはエクスポート機能を用い、自己の責任で定期的なバックアップを行う義務を負います。'],
  ['第3条（禁止事項）', '本アプリの逆コンパイル、不正な改造を禁じます。'],
];

const PRIVACY = [
  ['1. 情報の収集と利用', '入力されたパスワード等の情報は、暗号化され端末内にのみ保存されます。外部への送信は一切行いません。'],
  ['2. オフライン動作', '本アプリは許可なくネットワーク通信を行うことはありません。'],
  ['3. 外部サイトへのリンクについて', '本アプリに含まれる外部サイトへのリンク（寄付サイト等）を利用する場合、遷移先のサイトにおける個人情報の取り扱いについては、当該サイトのポリシーが適用されます。開発者は遷移先サイトでのトラブルについて責任を負いかねます。'],
];

const LICENSE_SENTENCE =
  'This software is built with open-source components: GTK (LGPL-2.1-or-later) and WebKitGTK (LGPL-2.1/BSD) ' +
  'as the application shell, Tailwind CSS (MIT), Lucide Icons (ISC), and the linked libraries Brotli (MIT), ' +
  'nlohmann/json (MIT) and PCRE2 (BSD-3-Clause).';

function articleSections(sections) {
  const column = element('div', 'space-y-5 text-[13px]');
  for (const [heading, paragraph] of sections) {
    const section = element('section');
    section.append(
      element('h3', 'font-bold pb-1 mb-2 border-b border-white/10', heading),
      element('p', '', paragraph),
    );
    column.append(section);
  }
  return column;
}

function licenceSections() {
  const column = element('div', 'space-y-6 text-[13px]');
  const product = element('div', 'text-center');
  product.append(
    element('div', 'text-xl font-bold tracking-tight', 'Quillbox'),
    element('div', 'opacity-50', 'Version 1.2.0 (Stable)'),
  );
  const credits = element('section', 'pt-4 border-t border-white/10');
  credits.append(
    element('h3', 'font-bold mb-2', 'Third-Party Licenses'),
    element('p', 'text-[12px] opacity-80', LICENSE_SENTENCE),
  );
  column.append(product, credits);
  return column;
}

const INFO_PANELS = {
  terms: { title: '利用規約', build: () => articleSections(TERMS) },
  privacy: { title: 'プライバシーポリシー', build: () => articleSections(PRIVACY) },
  licence: { title: 'アプリ情報・ライセンス', build: licenceSections },
};

export const infoPanel = (kind) => {
  const chosen = kind === 'terms' || kind === 'privacy' ? INFO_PANELS[kind] : INFO_PANELS.licence;
  return { title: chosen.title, body: chosen.build() };
};
