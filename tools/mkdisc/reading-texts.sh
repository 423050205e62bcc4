#!/usr/bin/env bash
# Regenerates the committed texts of the sample disc's BOOK folder: the
# read-me, and per writer the index, the description and the e-book files.
# The texts below are UTF-8; the disc holds them in code page 932 with CR LF.
#   bash tools/mkdisc/reading-texts.sh
set -euo pipefail
book="$(cd "$(dirname "$0")/../.." && pwd)/disc/BOOK"

# put <path under BOOK> : standard input, one line per line, to CP932 + CR LF.
put() {
  mkdir -p "$(dirname "$book/$1")"
  sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$book/$1"
}

# lines <line>...: each argument is one line, kept exactly (blanks included).
lines() { printf '%s\n' "$@"; }

# ebook <writer folder> <file> <title>: a small stand-in for an e-book file.
ebook() {
  lines "［見本］$3" "" "サンプルディスクの電子書籍ファイルの代わりです。" \
        "エキスパンドブックブラウザではなく、テキストとして読めます。" | put "$1/$2"
}

rm -rf "$book"
mkdir -p "$book"

put README.txt <<'EOF'
■デジタルノベル・コーナーについて

このコーナーの作品は、エキスパンドブック形式（拡張子 .ebk）の電子書籍です。
読むには「エキスパンドブックブラウザ」が必要です。

■インストール方法

1. 下の「エキスパンドブックブラウザのインストール」ボタンを押してください。
2. セットアッププログラムが起動しますので、画面の指示に従ってください。
3. インストールが終わったら「戻る」で作家の一覧に戻り、作家を選んでください。

■作品の読み方

作品名をダブルクリックすると、ブラウザが起動して作品が表示されます。

※このサンプルディスクの作品とセットアッププログラムは見本です。
EOF

# Writer 1: a title line ending in "~" gives its file name from the title.
lines "青山 湊" "3" "春の雨~" "海辺の町~ umibe.ebk" "白い手紙~ tegami.ebk" | put AUTHOR01/AUTHOR01.ini
lines "1975年、横浜生まれ。" "港町を舞台にした短編で知られる。" "" \
      "本号では書き下ろしを含む三作品を収録。" | put AUTHOR01/AUTHOR01.txt
ebook AUTHOR01 "春の雨.ebk" "春の雨"
ebook AUTHOR01 umibe.ebk "海辺の町"
ebook AUTHOR01 tegami.ebk "白い手紙"

# Writer 2: titles with blanks; the derived names lose them at both ends only.
lines "  北条 透  " "3" "  夜行列車 ~ yakou.ebk " "Blue Moon~" " 冬の星座 ~" | put AUTHOR02/AUTHOR02.ini
lines "1968年、札幌生まれ。" "鉄道と旅をテーマにした作品が多い。" | put AUTHOR02/AUTHOR02.txt
ebook AUTHOR02 yakou.ebk "夜行列車"
ebook AUTHOR02 "Blue Moon.ebk" "Blue Moon"
ebook AUTHOR02 "冬の星座.ebk" "冬の星座"

# Writer 3: the count is smaller than the lines; only the first two are listed.
lines "三浦 千尋" "2" "風の記憶~ kaze.ebk" "ガラスの街~ glass.ebk" \
      "未収録の作品~ mishuuroku.ebk" "次号予告~ yokoku.ebk" | put AUTHOR03/AUTHOR03.ini
lines "1980年、京都生まれ。" "連作短編「風の記憶」で注目を集める。" | put AUTHOR03/AUTHOR03.txt
ebook AUTHOR03 kaze.ebk "風の記憶"
ebook AUTHOR03 glass.ebk "ガラスの街"

# Writer 4: a plain index; the third field of a line is ignored.
lines "高瀬 陽介" "2" "真夜中の図書館~ library.ebk~第一稿" "坂道~ sakamichi.ebk" | put AUTHOR04/AUTHOR04.ini
lines "1972年、東京生まれ。" "ミステリーとSFの境界で書き続ける。" | put AUTHOR04/AUTHOR04.txt
ebook AUTHOR04 library.ebk "真夜中の図書館"
ebook AUTHOR04 sakamichi.ebk "坂道"

# Writer 5.
lines "森 彩花" "3" "星の地図~ hoshi.ebk" "雨の駅~ ame.ebk" "さよならの季節~ kisetsu.ebk" | put AUTHOR05/AUTHOR05.ini
lines "1983年、福岡生まれ。" "デビュー作「星の地図」から三作品を収録。" | put AUTHOR05/AUTHOR05.txt
ebook AUTHOR05 hoshi.ebk "星の地図"
ebook AUTHOR05 ame.ebk "雨の駅"
ebook AUTHOR05 kisetsu.ebk "さよならの季節"
