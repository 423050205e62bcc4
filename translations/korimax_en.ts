<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>korimax</name>
    <message>
        <source>%1 に MENU/TOP.bmp が見つかりません。
CD-ROM のフォルダ（MENU フォルダのあるフォルダ）を選んでください。</source>
        <translation>MENU/TOP.bmp was not found in %1.
Please choose the CD-ROM folder (the folder that holds the MENU folder).</translation>
    </message>
    <message>
        <source>DLLセットアップ</source>
        <translation>DLL setup</translation>
    </message>
    <message>
        <source>使い方</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>解凍</source>
        <translation>Unpack (install)</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>インターネット</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>グラフィックス</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>パーソナル</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>マルチメディア</source>
        <translation>Multimedia</translation>
    </message>
    <message>
        <source>ユーティリティ</source>
        <translation>Utilities</translation>
    </message>
    <message>
        <source>文書作成</source>
        <translation>Writing and documents</translation>
    </message>
    <message>
        <source>「%1」はファイル名が正しくないため、インストールしませんでした。</source>
        <translation>&quot;%1&quot; was not installed because its file name is not valid.</translation>
    </message>
    <message>
        <source> にコピーします。</source>
        <translation>It will be copied to %1.</translation>
    </message>
    <message>
        <source> に解凍します。</source>
        <translation>It will be unpacked into %1.</translation>
    </message>
    <message>
        <source>インストールを開始します。</source>
        <translation>The installation will start now.</translation>
    </message>
    <message>
        <source>コピーできませんでした。
%1
→ %2</source>
        <translation>Could not copy.
%1
→ %2</translation>
    </message>
    <message>
        <source>このソフトはインストール終了後、手動でランチャーを起動してください。</source>
        <translation>When the installation has finished, please start the launcher of this software yourself.</translation>
    </message>
    <message>
        <source>Unlha32.dll は使用中です。他のプログラムを終了してください。</source>
        <translation>Unlha32.dll is in use. Please close the other programs.</translation>
    </message>
    <message>
        <source>解凍できませんでした。
%1
%2</source>
        <translation>Could not unpack.
%1
%2</translation>
    </message>
    <message>
        <source>市販ソフトに負けない高機能フリーソフト大収録</source>
        <translation>A large collection of high-function free software that rivals commercial products</translation>
    </message>
    <message>
        <source>無料ソフト300本</source>
        <translation>300 free programs</translation>
    </message>
    <message>
        <source>シェアウェア100本</source>
        <translation>100 shareware programs</translation>
    </message>
    <message>
        <source>撮り下ろしアイドル写真集</source>
        <translation>Newly shot idol photo collections</translation>
    </message>
    <message>
        <source>壁紙</source>
        <translation>Wallpapers</translation>
    </message>
    <message>
        <source>アイコン</source>
        <translation>Icons</translation>
    </message>
    <message>
        <source>カーソル</source>
        <translation>Mouse cursors</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Fonts</translation>
    </message>
    <message>
        <source>デジタル小説</source>
        <translation>Digital novels</translation>
    </message>
    <message>
        <source>スキンデータ</source>
        <translation>Skins for other programs</translation>
    </message>
    <message>
        <source>サウンド</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>クラシック</source>
        <translation>Classical music</translation>
    </message>
    <message>
        <source>スクリーンセーバー</source>
        <translation>Screen savers</translation>
    </message>
    <message>
        <source>ホームページ素材</source>
        <translation>Material for building web pages</translation>
    </message>
    <message>
        <source>エラーが出る場合</source>
        <translation>What to do when errors appear</translation>
    </message>
    <message>
        <source>ADSLで楽々ダウンロード</source>
        <translation>Easy downloading over ADSL broadband</translation>
    </message>
    <message>
        <source>お読みください</source>
        <translation>Please read (the read-me)</translation>
    </message>
    <message>
        <source>おすすめADSLサービス</source>
        <translation>A recommended ADSL broadband service</translation>
    </message>
    <message>
        <source>初心者卒業! ドメインでアドレスが短く!</source>
        <translation>No longer a beginner: a shorter address with a domain of your own!</translation>
    </message>
    <message>
        <source>終 了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>KORIMAをセットアップしますか？</source>
        <translation>Set up KORIMA?</translation>
    </message>
    <message>
        <source>書庫が壊れています: </source>
        <translation>The archive is damaged: </translation>
    </message>
    <message>
        <source>名前を読めないファイルは展開しません: </source>
        <translation>A file whose name cannot be read is not unpacked: </translation>
    </message>
    <message>
        <source>展開先の外を指す名前は展開しません: </source>
        <translation>A name that points outside the destination is not unpacked: </translation>
    </message>
    <message>
        <source>リンクは展開しません: </source>
        <translation>Links are not unpacked: </translation>
    </message>
    <message>
        <source>特殊なファイルは展開しません: </source>
        <translation>Special files are not unpacked: </translation>
    </message>
    <message>
        <source>暗号化されたファイルは展開できません: </source>
        <translation>Encrypted files cannot be unpacked: </translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません: </source>
        <translation>Not enough free disk space: </translation>
    </message>
    <message>
        <source>書き込めません: </source>
        <translation>Cannot write: </translation>
    </message>
    <message>
        <source>名前が長すぎるため展開しません: </source>
        <translation>Not unpacked because the name is too long: </translation>
    </message>
    <message>
        <source>同じ名前のフォルダがあるため展開しません: </source>
        <translation>Not unpacked because a folder of the same name exists: </translation>
    </message>
    <message>
        <source>フォルダを作れないため展開しません: </source>
        <translation>Not unpacked because the folder cannot be made: </translation>
    </message>
    <message>
        <source>展開するデータが大きすぎるため展開を止めました: </source>
        <translation>Unpacking stopped because the data to unpack is too large: </translation>
    </message>
    <message>
        <source>ディスクの空き容量を残すため展開を止めました: </source>
        <translation>Unpacking stopped to keep free disk space: </translation>
    </message>
    <message>
        <source>展開を取り消しました: </source>
        <translation>Unpacking was cancelled: </translation>
    </message>
    <message>
        <source>書庫を読むためのライブラリ (libarchive) がありません。</source>
        <translation>The library that reads archives (libarchive) is missing.</translation>
    </message>
    <message>
        <source>書庫が見つかりません: </source>
        <translation>The archive was not found: </translation>
    </message>
    <message>
        <source>展開先がインストール用のフォルダの外にあるため、解凍しませんでした: </source>
        <translation>Not unpacked because the destination is outside the install folder: </translation>
    </message>
    <message>
        <source>%1 個のファイルは解凍しましたが、残りは解凍されていません。</source>
        <translation>%1 files were unpacked, but the rest were not.</translation>
    </message>
    <message>
        <source>ファイルは一つも解凍されていません。</source>
        <translation>No file was unpacked.</translation>
    </message>
    <message>
        <source>使えないコマンドです: </source>
        <translation>This command cannot be used: </translation>
    </message>
    <message>
        <source>書庫と展開先を一つずつ指定してください: </source>
        <translation>Please give exactly one archive and one destination: </translation>
    </message>
    <message>
        <source>オーバーフローしました。</source>
        <translation>Overflow.</translation>
    </message>
    <message>
        <source>インデックスが有効範囲にありません。</source>
        <translation>Subscript out of range.</translation>
    </message>
    <message>
        <source>型が一致しません。</source>
        <translation>Type mismatch.</translation>
    </message>
    <message>
        <source>ファイルが見つかりません。</source>
        <translation>File not found.</translation>
    </message>
    <message>
        <source>ファイルにこれ以上データがありません。</source>
        <translation>Input past end of file.</translation>
    </message>
    <message>
        <source>パス/ファイル アクセス エラーです。</source>
        <translation>Path/file access error.</translation>
    </message>
    <message>
        <source>パス名が無効です。</source>
        <translation>Invalid path name.</translation>
    </message>
    <message>
        <source>ピクチャが不正です。</source>
        <translation>Invalid picture.</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>解凍できませんでした。
%1
書庫が見つかりません。</source>
        <translation>Could not unpack.
%1
The archive was not found.</translation>
    </message>
    <message>
        <source>解凍しています。
%1</source>
        <translation>Unpacking.
%1</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止しています。
%1</source>
        <translation>Stopping.
%1</translation>
    </message>
    <message>
        <source>このソフトは Windows 用のプログラムです。
Linux で動かすには Wine が必要ですが、Wine がインストールされていません。

</source>
        <translation>This software is a program for Windows.
To run it on Linux you need Wine, but Wine is not installed.

</translation>
    </message>
    <message>
        <source>お使いのシステムのパッケージ管理で wine をインストールしてください。</source>
        <translation>Please install wine with your system's package manager.</translation>
    </message>
    <message>
        <source>端末で次のコマンドを実行して Wine をインストールしてください。
    </source>
        <translation>Please install Wine by running this command in a terminal:
    </translation>
    </message>
    <message>
        <source>このソフトは 32 ビットの Windows 用プログラムです。
インストールされている Wine は 64 ビットのプログラムしか動かせません。

</source>
        <translation>This software is a 32-bit program for Windows.
The installed Wine can run 64-bit programs only.

</translation>
    </message>
    <message>
        <source>端末で次のコマンドを実行して 32 ビットの Wine を追加してください。
    sudo dpkg --add-architecture i386
    sudo apt update
    sudo apt install wine32</source>
        <translation>Please add the 32-bit Wine by running these commands in a terminal:
    sudo dpkg --add-architecture i386
    sudo apt update
    sudo apt install wine32</translation>
    </message>
    <message>
        <source>お使いのシステムのパッケージ管理で 32 ビットの Wine を追加してください。</source>
        <translation>Please add the 32-bit Wine with your system's package manager.</translation>
    </message>
    <message>
        <source>設定ファイルが空です</source>
        <translation>The settings file is empty</translation>
    </message>
    <message>
        <source>設定ファイルに作品数の行がありません</source>
        <translation>The settings file has no line with the number of works</translation>
    </message>
    <message>
        <source>作品数が数値ではありません: </source>
        <translation>The number of works is not a number: </translation>
    </message>
    <message>
        <source>作品数が 1 未満です: %1</source>
        <translation>The number of works is less than 1: %1</translation>
    </message>
    <message>
        <source>作品の行が足りません（%1 件のうち %2 件）</source>
        <translation>Lines of works are missing (%2 of %1)</translation>
    </message>
    <message>
        <source>%1 番目の作品の行: </source>
        <translation>Line of work %1: </translation>
    </message>
    <message>
        <source>%1 番目の作品の行に「~」がありません: </source>
        <translation>The line of work %1 has no &quot;~&quot;: </translation>
    </message>
    <message>
        <source>設定ファイルを読み込めません</source>
        <translation>The settings file cannot be read</translation>
    </message>
    <message>
        <source>著者名</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>作品名をダブルクリックして起動します</source>
        <translation>Double-click a title to open it</translation>
    </message>
    <message>
        <source>PHOTO 01  春野さくら</source>
        <translation>PHOTO 01  Sakura Haruno</translation>
    </message>
    <message>
        <source>PHOTO 02  夏目あおい</source>
        <translation>PHOTO 02  Aoi Natsume</translation>
    </message>
    <message>
        <source>PHOTO 03  秋山もみじ</source>
        <translation>PHOTO 03  Momiji Akiyama</translation>
    </message>
    <message>
        <source>PHOTO 04  冬木ゆき</source>
        <translation>PHOTO 04  Yuki Fuyuki</translation>
    </message>
    <message>
        <source>PHOTO 05  星野ひかり</source>
        <translation>PHOTO 05  Hikari Hoshino</translation>
    </message>
    <message>
        <source>PHOTO 06  月岡しずく</source>
        <translation>PHOTO 06  Shizuku Tsukioka</translation>
    </message>
    <message>
        <source>PHOTO 07  花村ことね</source>
        <translation>PHOTO 07  Kotone Hanamura</translation>
    </message>
    <message>
        <source>PHOTO 08  水瀬なぎさ</source>
        <translation>PHOTO 08  Nagisa Minase</translation>
    </message>
    <message>
        <source>PHOTO 09  朝倉みお</source>
        <translation>PHOTO 09  Mio Asakura</translation>
    </message>
    <message>
        <source>PHOTO 10  白石かれん</source>
        <translation>PHOTO 10  Karen Shiraishi</translation>
    </message>
    <message>
        <source>PHOTO 11  橘りんか</source>
        <translation>PHOTO 11  Rinka Tachibana</translation>
    </message>
    <message>
        <source>PHOTO 12  桜井まどか</source>
        <translation>PHOTO 12  Madoka Sakurai</translation>
    </message>
    <message>
        <source>高解像度画像</source>
        <translation>High-resolution pictures</translation>
    </message>
    <message>
        <source>収録画像一覧</source>
        <translation>List of the pictures on the disc</translation>
    </message>
    <message>
        <source>WALL 1  日本の四季 風景写真</source>
        <translation>WALL 1  Japan's four seasons: landscape photographs</translation>
    </message>
    <message>
        <source>WALL 2  夜景と星空</source>
        <translation>WALL 2  Night views and starry skies</translation>
    </message>
    <message>
        <source>WALL 3  CGファンタジーアート</source>
        <translation>WALL 3  CG fantasy art</translation>
    </message>
    <message>
        <source>WALL 4  かわいい動物たち</source>
        <translation>WALL 4  Cute animals</translation>
    </message>
    <message>
        <source>最初にお読みください</source>
        <translation>Please read this first</translation>
    </message>
    <message>
        <source>青山 湊</source>
        <translation>Minato Aoyama</translation>
    </message>
    <message>
        <source>北条 透</source>
        <translation>Toru Hojo</translation>
    </message>
    <message>
        <source>三浦 千尋</source>
        <translation>Chihiro Miura</translation>
    </message>
    <message>
        <source>高瀬 陽介</source>
        <translation>Yosuke Takase</translation>
    </message>
    <message>
        <source>森 彩花</source>
        <translation>Ayaka Mori</translation>
    </message>
    <message>
        <source>エキスパンドブックブラウザのインストール</source>
        <translation>Install the Expanded Book browser</translation>
    </message>
    <message>
        <source>設定ファイルが見つかりません</source>
        <translation>The settings file was not found</translation>
    </message>
    <message>
        <source>エラーが発生しました</source>
        <translation>An error occurred</translation>
    </message>
    <message>
        <source>KORIMAX CD-ROM 10月号 DISC1 </source>
        <translation>KORIMAX CD-ROM, October issue, disc 1</translation>
    </message>
    <message>
        <source>CD-ROM のフォルダかイメージを選んでください</source>
        <translation>Please choose the CD-ROM folder or a disc image</translation>
    </message>
    <message>
        <source>展開を取り消しました</source>
        <translation>Unpacking was cancelled</translation>
    </message>
    <message>
        <source>フォルダがありません</source>
        <translation>The folder is missing</translation>
    </message>
    <message>
        <source>ファイルを読み込めません</source>
        <translation>The file cannot be read</translation>
    </message>
    <message>
        <source>写真集 %1 の行がありません</source>
        <translation>There is no line for photo set %1</translation>
    </message>
    <message>
        <source>写真集 %1 の写真の数が 1 未満です</source>
        <translation>Photo set %1 has fewer than 1 photo</translation>
    </message>
    <message>
        <source>写真集 %1 の写真の数 %2 は多すぎます（%3 枚まで調べました）</source>
        <translation>Photo set %1: %2 photos is too many (checked up to %3)</translation>
    </message>
    <message>
        <source>%1 個のファイルを検査（索引 %2、画像 %3、書庫 %4）</source>
        <translation>%1 files checked (%2 indexes, %3 pictures, %4 archives)</translation>
    </message>
    <message>
        <source>欠陥はありません: </source>
        <translation>No defects: </translation>
    </message>
    <message>
        <source>欠陥 %1 件: </source>
        <translation>Defects: %1; </translation>
    </message>
    <message>
        <source>検査中 %1: %2</source>
        <translation>Checking %1: %2</translation>
    </message>
    <message>
        <source>ディスクがありません: %1</source>
        <translation>No disc here: %1</translation>
    </message>
    <message>
        <source>CD イメージとして読めません: %1</source>
        <translation>Cannot be read as a CD image: %1</translation>
    </message>
    <message>
        <source>ディスクではありません（MENU フォルダがありません）: %1</source>
        <translation>Not the disc (there is no MENU folder): %1</translation>
    </message>
    <message>
        <source>行が長すぎます（%1 文字まで）</source>
        <translation>The line is too long (at most %1 characters)</translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>1 行目が「区分の数,項目の最大数」ではありません</source>
        <translation>Line 1 is not &quot;number of categories,largest number of entries&quot;</translation>
    </message>
    <message>
        <source>区分の行が「[番号:名前]項目数」ではありません</source>
        <translation>The category line is not &quot;[number:name]number of entries&quot;</translation>
    </message>
    <message>
        <source>区分の番号が 0 から %1 までの数ではありません</source>
        <translation>The category number is not a number from 0 to %1</translation>
    </message>
    <message>
        <source>区分の項目数が最大数 %1 を超えています</source>
        <translation>The category has more entries than the largest number, %1</translation>
    </message>
    <message>
        <source>ファイルが終わり、区分 %1 の項目が %2 件のうち %3 件しかありません</source>
        <translation>The file ends with only %3 of the %2 entries of category %1</translation>
    </message>
    <message>
        <source>項目の行に「~」で区切られた欄が 3 つありません</source>
        <translation>The entry line does not have 3 fields separated by &quot;~&quot;</translation>
    </message>
    <message>
        <source>（展開しなかったファイル %1 個: </source>
        <translation> (files not unpacked: %1; </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source> ほか</source>
        <translation> and more</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source> ほか）</source>
        <translation> and more)</translation>
    </message>
    <message>
        <source>壁紙に設定</source>
        <translation>Set as desktop background</translation>
    </message>
    <message>
        <source>名前を付けて保存…</source>
        <translation>Save picture as…</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>このデスクトップには壁紙を設定できません。</source>
        <translation>This desktop cannot be told to change its background.</translation>
    </message>
    <message>
        <source>デスクトップの壁紙を設定できませんでした。</source>
        <translation>The desktop background could not be set.</translation>
    </message>
    <message>
        <source>壁紙のファイルを書けませんでした: </source>
        <translation>The picture for the background could not be written: </translation>
    </message>
    <message>
        <source>元の形式</source>
        <translation>original format</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save picture as</translation>
    </message>
    <message>
        <source>保存できませんでした: </source>
        <translation>Could not be saved: </translation>
    </message>
    <message>
        <source>EXCEL POWER UP TOOLS</source>
        <translation>EXCEL POWER UP TOOLS: add-in tools for the spreadsheet program</translation>
    </message>
    <message>
        <source>BBplus</source>
        <translation>BBplus: set-up of a broadband provider&apos;s service</translation>
    </message>
    <message>
        <source>ソフト一覧</source>
        <translation>Software list</translation>
    </message>
    <message>
        <source>二重起動を防ぐためのロックが取れないため、起動できません。</source>
        <translation>The program cannot start: the lock that keeps a second copy from running cannot be taken.</translation>
    </message>
    <message>
        <source>JPEG ファイルに問題があります: </source>
        <translation>The JPEG file is damaged: </translation>
    </message>
    <message>
        <source>インストール用のフォルダが安全でないため、解凍しませんでした: </source>
        <translation>Not unpacked, because the install folder is not safe: </translation>
    </message>
    <message>
        <source>書庫を読み込めません（読み取りエラー）: </source>
        <translation>The archive cannot be read (a read error): </translation>
    </message>
    <message>
        <source>（名前のないファイル）</source>
        <translation>(a file without a name)</translation>
    </message>
    <message>
        <source>この圧縮方式には対応していません: %1 (%2)</source>
        <translation>This compression method is not supported: %1 (%2)</translation>
    </message>
    <message>
        <source>書庫の目録とファイルのヘッダが食い違っています: </source>
        <translation>The archive&apos;s index and the file&apos;s header disagree: </translation>
    </message>
    <message>
        <source>書庫の目録が中身と合いません: %1 (%2)</source>
        <translation>The archive&apos;s index does not match its contents: %1 (%2)</translation>
    </message>
    <message>
        <source>終わりの記録がありません</source>
        <translation>it has no end record</translation>
    </message>
    <message>
        <source>目録の位置が合いません</source>
        <translation>its central directory is not where the end record says</translation>
    </message>
    <message>
        <source>目録を読めません</source>
        <translation>its central directory cannot be read</translation>
    </message>
    <message>
        <source>目録には %1 個のファイルがあるはずが、読めたのは %2 個です</source>
        <translation>the end record counts %1 files, %2 were read</translation>
    </message>
    <message>
        <source>読めた %1 個のファイルは解凍しました。</source>
        <translation>The %1 files that could be read were unpacked.</translation>
    </message>
    <message>
        <source>CHD イメージを開くには MAME の chdman が要ります（sudo apt install mame-tools）</source>
        <translation>Opening a CHD image needs MAME's chdman (sudo apt install mame-tools)</translation>
    </message>
    <message>
        <source>chdman がこの CHD イメージを読めませんでした: %1</source>
        <translation>chdman could not read this CHD image: %1</translation>
    </message>
    <message>
        <source>シンボリックリンクはイメージからは読みません: %1</source>
        <translation>Symbolic links are not followed in an image: %1</translation>
    </message>
    <message>
        <source>特殊ファイルはイメージからは読みません</source>
        <translation>Special files are not read from an image</translation>
    </message>
    <message>
        <source>圧縮されたファイル (zisofs) はイメージからは読めません</source>
        <translation>Compressed files (zisofs) cannot be read from an image</translation>
    </message>
    <message>
        <source>キューシートの %1 行目が読めません</source>
        <translation>Line %1 of the cue sheet cannot be read</translation>
    </message>
    <message>
        <source>%1 の記述が読めません</source>
        <translation>The %1 descriptor cannot be read</translation>
    </message>
    <message>
        <source>ISO 9660 のボリュームが見つかりません</source>
        <translation>No ISO 9660 volume found</translation>
    </message>
    <message>
        <source>イメージがフォルダの外のファイルを指しています: %1</source>
        <translation>The image names a file outside its folder: %1</translation>
    </message>
    <message>
        <source>イメージのファイルが見つかりません: %1</source>
        <translation>A file of the image is not found: %1</translation>
    </message>
    <message>
        <source>イメージのファイルが普通のファイルではありません: %1</source>
        <translation>A file of the image is not a regular file: %1</translation>
    </message>
    <message>
        <source>イメージのトラックの数が正しくありません</source>
        <translation>The image's number of tracks is wrong</translation>
    </message>
    <message>
        <source>イメージのセクタの大きさが読めません: トラック %1</source>
        <translation>The image's sector size cannot be used: track %1</translation>
    </message>
    <message>
        <source>イメージのトラックがファイルの外か、ほかのトラックと重なっています: トラック %1</source>
        <translation>A track of the image lies outside its file or overlaps another track: track %1</translation>
    </message>
    <message>
        <source>イメージにデータトラックがありません</source>
        <translation>The image has no data track</translation>
    </message>
    <message>
        <source>DAT: 一致するものも近いものもありません</source>
        <translation>DAT: no game matches or comes near</translation>
    </message>
    <message>
        <source>DAT: 「%1」と一致します（%2 個のファイル）</source>
        <translation>DAT: matches “%1” (%2 files)</translation>
    </message>
    <message>
        <source>DAT: 一致するものはありません。最も近いのは「%1」（%2 個のうち %3 個が一致）</source>
        <translation>DAT: no game matches; the nearest is “%1” (%3 of %2 files match)</translation>
    </message>
    <message>
        <source>%1: DAT と違います: DAT では %2、ファイルは %3</source>
        <translation>%1: differs from the DAT: the DAT has %2, the file has %3</translation>
    </message>
    <message>
        <source>%1: ファイルがありません: DAT では %2</source>
        <translation>%1: file missing: the DAT has %2</translation>
    </message>
    <message>
        <source>%1: DAT にないファイルです: %2</source>
        <translation>%1: file not in the DAT: %2</translation>
    </message>
    <message>
        <source>--dat は CD イメージにだけ使えます: %1</source>
        <translation>--dat works on a CD image only: %1</translation>
    </message>
    <message>
        <source>イメージのファイルが読めません: %1</source>
        <translation>A file of the image cannot be read: %1</translation>
    </message>
    <message>
        <source>Logiqx の datafile ではありません</source>
        <translation>not a Logiqx datafile</translation>
    </message>
    <message>
        <source>DAT にゲームがありません</source>
        <translation>the DAT holds no game</translation>
    </message>
    <message>
        <source>DAT ファイルが大きすぎます</source>
        <translation>the DAT file is too large</translation>
    </message>
    <message>
        <source>要素の入れ子が深すぎます</source>
        <translation>elements nested too deep</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>a name is too long</translation>
    </message>
    <message>
        <source>ゲームの rom が多すぎます</source>
        <translation>too many roms in one game</translation>
    </message>
    <message>
        <source>DAT の rom が多すぎます</source>
        <translation>too many roms in the DAT</translation>
    </message>
    <message>
        <source>DAT のゲームが多すぎます</source>
        <translation>too many games in the DAT</translation>
    </message>
    <message>
        <source>%1 に %2 がありません</source>
        <translation>%1 has no %2</translation>
    </message>
    <message>
        <source>%1 の値が正しくありません: %2</source>
        <translation>%1 has a wrong value: %2</translation>
    </message>
    <message>
        <source>DAT が途中で終わっています</source>
        <translation>the DAT ends too early</translation>
    </message>
    <message>
        <source>XML として読めません（%1）</source>
        <translation>not readable as XML (%1)</translation>
    </message>
    <message>
        <source>DAT の %1 行目が読めません: %2</source>
        <translation>Line %1 of the DAT cannot be read: %2</translation>
    </message>
    <message>
        <source>DAT ファイルがありません: %1</source>
        <translation>The DAT file does not exist: %1</translation>
    </message>
    <message>
        <source>DAT ファイルが大きすぎます: %1</source>
        <translation>The DAT file is too large: %1</translation>
    </message>
    <message>
        <source>DAT ファイルが読めません: %1</source>
        <translation>The DAT file cannot be read: %1</translation>
    </message>
    <message>
        <source>イメージのファイルが多すぎます（%1 個まで）</source>
        <translation>Too many files in the image (%1 at most)</translation>
    </message>
    <message>
        <source>コピーがイメージの大きさを超えます（%1 バイトまで）</source>
        <translation>The copies would be larger than the image (%1 bytes at most)</translation>
    </message>
    <message>
        <source>ファイルがイメージの終わりを越えています: %1</source>
        <translation>A file runs past the end of the image: %1</translation>
    </message>
    <message>
        <source>ファイルが別のファイルとデータを共有しています: %1（%2）</source>
        <translation>A file shares its data with another file: %1 (%2)</translation>
    </message>
    <message>
        <source>キャッシュにコピーできません: %1</source>
        <translation>Cannot copy into the cache: %1</translation>
    </message>
    <message>
        <source>フォルダが上のフォルダを指しています（ループ）: %1</source>
        <translation>A folder points back at a folder above it (a loop): %1</translation>
    </message>
    <message>
        <source>フォルダが別のフォルダと同じ場所を指しています: %1（%2）</source>
        <translation>A folder points at the same place as another folder: %1 (%2)</translation>
    </message>
    <message>
        <source>フォルダが深すぎます（%1 階層まで）: %2</source>
        <translation>Folders nested too deep (%1 levels at most): %2</translation>
    </message>
    <message>
        <source>（ほか %1 件）</source>
        <translation> (and %1 more)</translation>
    </message>
    <message>
        <source>ほか %1 件: %2</source>
        <translation>%1 more: %2</translation>
    </message>
    <message>
        <source>フォルダが上のフォルダを指しています（ループ）</source>
        <translation>A folder points back at a folder above it (a loop)</translation>
    </message>
    <message>
        <source>フォルダが別のフォルダと同じ場所を指しています: %1</source>
        <translation>A folder points at the same place as another folder: %1</translation>
    </message>
    <message>
        <source>フォルダが深すぎます（%1 階層まで）</source>
        <translation>Folders nested too deep (%1 levels at most)</translation>
    </message>
    <message>
        <source>ファイルがイメージの終わりを越えています</source>
        <translation>The file runs past the end of the image</translation>
    </message>
    <message>
        <source>ファイルが別のファイルとデータを共有しています: %1</source>
        <translation>The file shares its data with another file: %1</translation>
    </message>
    <message>
        <source>イメージのフォルダの一部はコピーしませんでした。
%1
%2</source>
        <translation>Part of the image's folder was not copied.
%1
%2</translation>
    </message>
    <message>
        <source>イメージのフォルダをコピーできませんでした。
%1
%2</source>
        <translation>The image's folder could not be copied.
%1
%2</translation>
    </message>
    <message>
        <source>イメージからコピーしています。
%1</source>
        <translation>Copying from the image.
%1</translation>
    </message>
    <message>
        <source>このソフトは 16 ビットの Windows（Windows 3.1）用プログラムです。
16 ビットのプログラムは 32 ビットの Wine で動きますが、インストールされている Wine は 64 ビットのプログラムしか動かせません。

</source>
        <translation>This software is a 16-bit program for Windows (Windows 3.1).
16-bit programs run in the 32-bit Wine, but the installed Wine can run 64-bit programs only.

</translation>
    </message>
    <message>
        <source>このソフトは 64 ビットの Windows 用プログラムです。
インストールされている Wine は 32 ビットのプログラムしか動かせません。

</source>
        <translation>This software is a 64-bit program for Windows.
The installed Wine can run 32-bit programs only.

</translation>
    </message>
    <message>
        <source>端末で次のコマンドを実行して 64 ビットの Wine を追加してください。
    sudo apt install wine64</source>
        <translation>Please add the 64-bit Wine by running this command in a terminal:
    sudo apt install wine64</translation>
    </message>
    <message>
        <source>お使いのシステムのパッケージ管理で 64 ビットの Wine を追加してください。</source>
        <translation>Please add the 64-bit Wine with your system&apos;s package manager.</translation>
    </message>
    <message>
        <source>「%1」は Windows のプログラムではないため、起動しませんでした。</source>
        <translation>&quot;%1&quot; is not a Windows program, so it was not started.</translation>
    </message>
    <message>
        <source>「%1」は x86 以外のプロセッサー用の Windows プログラムのため、このコンピューターでは動かせません。</source>
        <translation>&quot;%1&quot; is a Windows program for a processor other than x86, so it cannot run on this computer.</translation>
    </message>
    <message>
        <source>このソフトは MS-DOS 用のプログラムです。
Linux で動かすには DOSBox が必要ですが、DOSBox がインストールされていません。

</source>
        <translation>This software is a program for MS-DOS.
To run it on Linux you need DOSBox, but DOSBox is not installed.

</translation>
    </message>
    <message>
        <source>お使いのシステムのパッケージ管理で dosbox をインストールしてください。</source>
        <translation>Please install dosbox with your system&apos;s package manager.</translation>
    </message>
    <message>
        <source>端末で次のコマンドを実行して DOSBox をインストールしてください。
    </source>
        <translation>Please install DOSBox by running this command in a terminal:
    </translation>
    </message>
    <message>
        <source>

作り直しますか？このフォルダの中にインストールしたソフトは消えます。</source>
        <translation>

Make it again? Software installed into this folder will be lost.</translation>
    </message>
    <message>
        <source>Wine の設定フォルダ %1 は、32 ビットの Wine がインストールされる前に作られたため、32 ビットのプログラムを動かせません。</source>
        <translation>The Wine folder %1 was made before the 32-bit Wine was installed, so it cannot run 32-bit programs.</translation>
    </message>
    <message>
        <source>Wine の設定フォルダ %1 は 32 ビット専用のため、64 ビットのプログラムを動かせません。</source>
        <translation>The Wine folder %1 is for 32-bit programs only, so it cannot run 64-bit programs.</translation>
    </message>
    <message>
        <source>Wine の設定フォルダ %1 は 64 ビット用ですが、インストールされている Wine は 32 ビットのプログラムしか動かせません。</source>
        <translation>The Wine folder %1 is a 64-bit one, but the installed Wine can run 32-bit programs only.</translation>
    </message>
    <message>
        <source>Wine でプログラムを起動できませんでした。
%1

%2</source>
        <translation>Wine could not start the program.
%1

%2</translation>
    </message>
    <message>
        <source>

このファイルには書庫が含まれています。代わりに %1 に解凍しますか？</source>
        <translation>

This file holds an archive. Unpack it into %1 instead?</translation>
    </message>
    <message>
        <source>%1 のプログラム: このコンピューターで動きます（%2）</source>
        <translation>%1 program: runs on this computer (%2)</translation>
    </message>
    <message>
        <source>%1 のプログラム: このコンピューターでは動きません（%2）</source>
        <translation>%1 program: does not run on this computer (%2)</translation>
    </message>
</context>
</TS>
