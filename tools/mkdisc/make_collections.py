#!/usr/bin/env python3
"""Writes the software collections of the sample disc into disc/.

Run from anywhere: python3 tools/mkdisc/make_collections.py
Needs jlha-utils (`lha`) for the LZH archives; the outputs are committed, so
the build does not need it.

For each collection F of HIGH, FREE, SHARE, EXCEL, FONT, SKIN and SCR:
  F/F.INI      the catalog, Shift-JIS, CR LF
  F/F.txt      the how-to text, Shift-JIS, CR LF
  the entries' files: LZH archives of methods lh0/lh5/lh6/lh7 and header
  levels 0/1/2 with Japanese (Shift-JIS) names inside, ZIP archives with
  Shift-JIS or UTF-8-flagged names, a page, a DOS program, set-up programs of
  the empty, LAU and NOTICE kinds, a FOLDER entry, a COPY entry.
Also DLL/DLL.EXE and LHASA017/LHASA.EXE as stand-ins of the disc's programs.
The set-up and DOS programs are stand-ins too: small files that are not
Windows programs.
"""
import os
import shutil
import subprocess
import tempfile
import zipfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "disc")
COLLECTIONS = ["HIGH", "FREE", "SHARE", "EXCEL", "FONT", "SKIN", "SCR"]
STAMP = (2003, 9, 12, 10, 0, 0)


def sjis_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp932")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def stand_in(what):
    return sjis_text(f"サンプルディスクの代用ファイルです: {what}\n")


def payload(name):
    """The files inside an archive named `name`: a read-me with a Japanese
    name, a program stand-in and a data file in a Japanese subfolder."""
    base = os.path.splitext(name)[0]
    lines = "".join(f"{i:03d} {base} のデータ\n" for i in range(40))
    return {
        "説明.txt": sjis_text(f"{base} の説明書です。\nこのアーカイブはサンプルです。\n"),
        f"{base}.exe": stand_in(f"{base}.exe"),
        "データ/設定.ini": sjis_text(f"[{base}]\n名前={base}\n"),
        "データ/記録.txt": sjis_text(lines),
    }


def make_lzh(target, files, method, level):
    switch = {"lh0": "z", "lh5": "o5", "lh6": "o6", "lh7": "o7"}[method]
    with tempfile.TemporaryDirectory() as work:
        for rel, data in files.items():
            write(os.path.join(work, rel), data)
        names = sorted(files)
        env = dict(os.environ, LC_ALL="C.UTF-8")
        if os.path.exists(target):
            os.remove(target)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["lha", f"c{level}{switch}y", target] + names, cwd=work, env=env,
                       check=True, stdout=subprocess.DEVNULL)
    listing = subprocess.run(["lhasa", "v", target], capture_output=True).stdout
    assert f"-{method}-".encode() in listing, (target, listing)


class ShiftJisZipInfo(zipfile.ZipInfo):
    """A member whose name is stored as its Shift-JIS bytes without the UTF-8
    flag, as Windows tools of the time wrote them (zipfile itself would store
    any name that is not ASCII as UTF-8 and flag it)."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp932"), self.flag_bits & ~UTF8_NAME_FLAG


UTF8_NAME_FLAG = 0x800


def make_zip(target, files, utf8):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    kind = zipfile.ZipInfo if utf8 else ShiftJisZipInfo
    with zipfile.ZipFile(target, "w") as z:
        for rel, data in sorted(files.items()):
            info = kind(rel, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    check_zip_names(target, files, utf8)


def check_zip_names(target, files, utf8):
    """Reads the archive back: every name as the bytes meant, flagged UTF-8
    exactly when it is stored as UTF-8, and the contents whole."""
    with zipfile.ZipFile(target) as z:
        for info in z.infolist():
            flagged = bool(info.flag_bits & UTF8_NAME_FLAG)
            raw = info.filename.encode("utf-8" if flagged else "cp437")
            name = raw.decode("utf-8" if utf8 else "cp932")
            assert name in files, (target, raw)
            assert flagged == (utf8 and not name.isascii()), (target, name, info.flag_bits)
            assert z.read(info) == files[name], (target, name)
        assert len(z.infolist()) == len(files), target


# Each entry: (file, title, note, keyword, how to make it).
# how: ("lzh", method, level) | ("zip", utf8) | "page" | "stub" | "folder" | "text"
FREE = [
    ("NET", [
        ("clock.lzh", "時計合わせ 1.2", "インターネットの時刻サーバーでパソコンの時計を合わせます", "ROOT",
         ("lzh", "lh5", 2)),
        ("mailer.lzh", "かんたんメーラー 2.0", "軽くて速いメールソフトです", "LHA", ("lzh", "lh6", 1)),
        ("viewer.zip", "写真ビューア 0.9", "写真を表示して変換します", "", ("zip", False)),
        ("netpage.htm", "ネットの使い方", "ブラウザで開く説明のページです", "", "page"),
    ]),
    ("GRAPH", [
        ("paint.lzh", "お絵かき帳", "マウスで絵を描くソフトです", "ROOT", ("lzh", "lh7", 0)),
        ("photo.zip", "フォトレタッチ", "写真の明るさや色を直します", "ZIP", ("zip", True)),
        ("sozai", "素材集フォルダ", "ディスクの素材フォルダを開きます", "FOLDER", "folder"),
    ]),
    ("PERSONAL", [
        ("kakeibo.exe", "家計簿 3.0", "毎日の出費を記録します (インストーラ)", "", "stub"),
        ("diary.exe", "日記帳", "インストール後にフォルダを表示します", "LAU", "stub"),
    ]),
    ("MEDIA", [
        ("player.exe", "音楽プレーヤー", "インストール後、ランチャーを手動で起動します", "NOTICE", "stub"),
        ("sound.lzh", "効果音集", "アーカイブのままコピーします", "COPY", ("lzh", "lh5", 0)),
    ]),
    ("UTIL", [
        ("tool.exe", "DOS ツール", "コピーしてから起動する DOS プログラムです", "DOS", "stub"),
        ("store.lzh", "無圧縮アーカイブ", "圧縮しないで格納した LZH です", "ROOT", ("lzh", "lh0", 1)),
    ]),
    ("DOC", [
        ("README", "お読みください", "フォルダにそのままコピーします", "COPY", "text"),
        ("editor.lzh", "テキストエディタ", "縦書きもできるエディタです", "", ("lzh", "lh7", 2)),
    ]),
]

SHARE = [
    ("NET", [("ftp.lzh", "FTP クライアント", "ファイルを転送します", "ROOT", ("lzh", "lh5", 1))]),
    ("GRAPH", [("draw.zip", "ドロー 5", "図形を描くシェアウェアです", "", ("zip", False))]),
    ("PERSONAL", [("memo.exe", "メモ帳プラス", "付せんメモのインストーラ", "", "stub")]),
    ("MEDIA", [("midi.lzh", "MIDI プレーヤー", "MIDI を演奏します", "LHA", ("lzh", "lh6", 2))]),
    ("UTIL", [("fs.exe", "ファイル整理", "インストール後にフォルダを表示します", "LAU", "stub")]),
    ("DOC", [("wp.lzh", "ワープロ", "文書を作るシェアウェアです", "ROOT", ("lzh", "lh6", 0)),
             ("manual.htm", "ワープロの説明", "説明のページを開きます", "", "page")]),
]

HIGH = [
    ("TOOLS", [
        ("office.lzh", "オフィス統合ソフト", "市販ソフトに負けない統合ソフトです", "ROOT", ("lzh", "lh7", 1)),
        ("studio.exe", "音楽スタジオ", "インストール後、ランチャーを手動で起動します", "NOTICE", "stub"),
        ("cad.zip", "かんたん CAD", "図面を引くソフトです", "", ("zip", True)),
        ("high.htm", "高機能ソフトの紹介", "紹介のページを開きます", "", "page"),
    ]),
]

EXCEL = [("EXCEL", [
    ("addin.lzh", "集計アドイン", "Excel に集計の機能を足します", "ROOT", ("lzh", "lh5", 2)),
    ("macro.zip", "マクロ集", "便利なマクロを集めました", "", ("zip", False)),
])]
FONT = [("FONT", [
    ("marumoji.lzh", "まるもじフォント", "丸い文字のフォントです", "ROOT", ("lzh", "lh6", 1)),
    ("tegaki.zip", "手書きフォント", "アーカイブのままコピーします", "COPY", ("zip", False)),
])]
SKIN = [("SKIN", [
    ("sakura.zip", "さくらスキン", "春らしいスキンです", "", ("zip", True)),
    ("umi.lzh", "海スキン", "夏らしいスキンです", "ROOT", ("lzh", "lh0", 2)),
])]
SCR = [("SCR", [
    ("hoshi.lzh", "星空セーバー", "星が流れるスクリーンセーバーです", "ROOT", ("lzh", "lh7", 0)),
    ("aqua.exe", "水槽セーバー", "スクリーンセーバーのインストーラ", "", "stub"),
])]

CATALOGS = {"HIGH": HIGH, "FREE": FREE, "SHARE": SHARE, "EXCEL": EXCEL, "FONT": FONT,
            "SKIN": SKIN, "SCR": SCR}
# Collections whose entries lie in F\CategoryName; the others keep them in F.
IN_CATEGORY_FOLDERS = {"HIGH", "FREE", "SHARE"}

HOWTO = """{name} の使い方

1. 一覧からソフトを選ぶと、下の欄に説明が出ます。
2. 「解凍」ボタン (ダブルクリック、Enter キーでも) でインストールします。
   ソフトはデスクトップの KORIMX\\200310\\{folder}\\ フォルダに入ります。
3. 「DLLセットアップ」ボタンは、ソフトに必要なランタイムを入れます。
4. 「戻る」ボタンでメインメニューに戻ります。
"""

TITLES = {"HIGH": "高機能フリーソフト", "FREE": "フリーソフト", "SHARE": "シェアウェア",
          "EXCEL": "EXCEL POWER UP TOOLS", "FONT": "フォント", "SKIN": "スキンデータ",
          "SCR": "スクリーンセーバー"}


def make_entry(folder, file, how):
    path = os.path.join(folder, file)
    if isinstance(how, tuple) and how[0] == "lzh":
        make_lzh(path, payload(file), how[1], how[2])
    elif isinstance(how, tuple) and how[0] == "zip":
        make_zip(path, payload(file), how[1])
    elif how == "page":
        write(path, sjis_text(
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
            f"<title>{file}</title></head>\n<body><h1>サンプルのページ</h1>\n"
            "<p>このページはシェルの関連付けで開かれます。</p></body></html>\n"))
    elif how == "stub":
        write(path, stand_in(file))
    elif how == "text":
        write(path, sjis_text("このファイルはそのままコピーされます。\n"))
    elif how == "folder":
        write(os.path.join(path, "素材1.txt"), sjis_text("素材その1\n"))
        write(os.path.join(path, "素材2.txt"), sjis_text("素材その2\n"))
    else:
        raise ValueError(how)


def make_collection(name, sections):
    folder = os.path.join(ROOT, name)
    shutil.rmtree(folder, ignore_errors=True)
    capacity = max(len(entries) for _, entries in sections) + 10
    lines = [f"{max(len(sections), 6 if name in ('FREE', 'SHARE') else 1)},{capacity}",
             f"; {TITLES[name]} の一覧", ""]
    for number, (category, entries) in enumerate(sections):
        lines.append(f"[{number}:{category}]{len(entries)}")
        place = os.path.join(folder, category) if name in IN_CATEGORY_FOLDERS else folder
        for file, title, note, keyword, how in entries:
            fields = [file, title, note] + ([keyword] if keyword else [])
            lines.append("~".join(fields))
            make_entry(place, file, how)
        lines.append("")
    write(os.path.join(folder, f"{name}.INI"), sjis_text("\n".join(lines) + "\n"))
    write(os.path.join(folder, f"{name}.txt"), sjis_text(HOWTO.format(name=TITLES[name], folder=name)))


def main():
    for name in COLLECTIONS:
        make_collection(name, CATALOGS[name])
    write(os.path.join(ROOT, "DLL", "DLL.EXE"), stand_in("DLL.EXE (ランタイムのセットアップ)"))
    write(os.path.join(ROOT, "LHASA017", "LHASA.EXE"), stand_in("LHASA.EXE (解凍プログラム)"))


if __name__ == "__main__":
    main()
