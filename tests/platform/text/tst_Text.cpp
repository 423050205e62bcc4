// Code page 932 decoding and encoding, and the old line reading.
#include "platform/text/Text.h"

#include <QTest>

using namespace korimax;

// Pins down how the disc's text is decoded from code page 932, encoded back, and cut into lines.
// Each pair of methods is a table and the test that runs once per row of it, with no state kept
// between rows. The tables hold the Windows readings of doubtful bytes, what becomes of damaged or
// unmapped input, and the line ends that a reader must tell apart.
class tst_Text : public QObject {
  Q_OBJECT

 private slots:
  void decode_data();
  void decode();
  void encode_data();
  void encode();
  void lines_data();
  void lines();
};

void tst_Text::decode_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  QTest::newRow("0x5C is a backslash, not a yen sign") << QByteArray("Q:\\MENU") << u"Q:\\MENU"_qs;
  QTest::newRow("0x7E is a tilde") << QByteArray("a~b") << u"a~b"_qs;
  // Windows maps this pair to U+FF5E, where other Shift_JIS tables give the wave dash U+301C.
  QTest::newRow("0x81 0x60 is the fullwidth tilde") << QByteArray("\x81\x60") << u"\uFF5E"_qs;
  QTest::newRow("0x87 0x40 is a circled one") << QByteArray("\x87\x40") << u"\u2460"_qs;
  QTest::newRow("kanji and kana") << QByteArray("\x8C\x8E\x8D\x86 \xB6\xC5")
                                  << u"\u6708\u53F7 \uFF76\uFF85"_qs;
  QTest::newRow("DOS end-of-file byte stays U+001A") << QByteArray("a\x1A") << u"a\u001A"_qs;
  QTest::newRow("control bytes 0x1C and 0x7F stay")
      << QByteArray("\x1C\x7F\x01", 3) << u"\u001C\u007F\u0001"_qs;
  // The length is given on both sides because a constructor without it would stop at the NUL.
  QTest::newRow("NUL stays") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
  QTest::newRow("CR LF kept") << QByteArray("a\r\nb") << u"a\r\nb"_qs;
  QTest::newRow("single byte 0x80") << QByteArray("\x80") << u"\u0080"_qs;
  // This byte and 0xFD to 0xFF have no character of their own and go to private-use code points,
  // which lets them be encoded back to the same bytes.
  QTest::newRow("single byte 0xA0") << QByteArray("\xA0") << u"\uF8F0"_qs;
  QTest::newRow("single byte 0xFD") << QByteArray("\xFD") << u"\uF8F1"_qs;
  QTest::newRow("single byte 0xFE") << QByteArray("\xFE") << u"\uF8F2"_qs;
  QTest::newRow("single byte 0xFF") << QByteArray("\xFF") << u"\uF8F3"_qs;
  // The literal is split because "\x80b" would be read as one longer hexadecimal escape.
  QTest::newRow("single bytes between text") << QByteArray(
                                                    "a\x80"
                                                    "b\xFF"
                                                    "c")
                                             << u"a\u0080b\uF8F3c"_qs;
  QTest::newRow("lone lead byte at the end") << QByteArray("ab\x82") << u"ab\uFFFD"_qs;
  // CR cannot be the second byte of a pair, so the lead byte is replaced alone. Swallowing the CR
  // would join two lines for the line reader.
  QTest::newRow("lead byte before CR keeps the CR") << QByteArray("\x82\r\nx") << u"\uFFFD\r\nx"_qs;
  // 0x40 is a possible second byte, so the pair is used up together: one U+FFFD, with no "@" left
  // behind.
  QTest::newRow("unassigned pair is one replacement and decoding goes on") << QByteArray(
                                                                                  "\x85\x40"
                                                                                  "a")
                                                                           << u"\uFFFDa"_qs;
  QTest::newRow("empty") << QByteArray() << QString();
}

void tst_Text::decode() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(DecodeCp932(bytes), text);
}

void tst_Text::encode_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");

  QTest::newRow("ASCII with backslash") << u"Q:\\a~b"_qs << QByteArray("Q:\\a~b");
  QTest::newRow("caption literal") << u"KORIMAX CD-ROM 10月号 DISC1 "_qs
                                   << QByteArray("KORIMAX CD-ROM 10\x8C\x8E\x8D\x86 DISC1 ");
  QTest::newRow("fullwidth tilde") << u"\uFF5E"_qs << QByteArray("\x81\x60");
  QTest::newRow("halfwidth kana is one byte") << u"\uFF76"_qs << QByteArray("\xB6");
  QTest::newRow("not in the code page") << u"a\u00E9b"_qs << QByteArray("a?b");
  // The character takes two UTF-16 units in a QString, yet must give one question mark and not
  // two.
  QTest::newRow("character outside the BMP is one ?") << u"a\U0001F600b"_qs << QByteArray("a?b");
  QTest::newRow("Windows single bytes round trip") << u"\u0080\uF8F0\uF8F3"_qs << QByteArray("\x80\xA0\xFF");
}

void tst_Text::encode() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(EncodeCp932(text), bytes);
}

void tst_Text::lines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("lines");

  QTest::newRow("CR LF") << u"a\r\nb\r\n"_qs << QStringList{"a", "b"};
  QTest::newRow("CR alone ends a line") << u"a\rb"_qs << QStringList{"a", "b"};
  QTest::newRow("LF alone does not") << u"a\nb\r\nc"_qs << QStringList{"a\nb", "c"};
  QTest::newRow("last line without end") << u"a\r\nb"_qs << QStringList{"a", "b"};
  // The ends are CR LF, CR LF, then a CR alone: the first closes "a", the other two each close an
  // empty line, and "b" runs to the end of the text.
  QTest::newRow("empty lines in between") << u"a\r\n\r\n\rb"_qs << QStringList{"a", "", "", "b"};
  QTest::newRow("one end only") << u"\r\n"_qs << QStringList{""};
  QTest::newRow("empty text has no line") << QString() << QStringList{};
  // The LF comes before the CR, so it is no part of the line end and stays in the first line.
  QTest::newRow("LF CR is LF in a line, then an end") << u"a\n\rb"_qs << QStringList{"a\n", "b"};
}

void tst_Text::lines() {
  QFETCH(QString, text);
  QFETCH(QStringList, lines);
  LineReader reader(text);
  QStringList read;
  while (!reader.AtEnd()) {
    read << reader.ReadLine();
    // Stops a reader that never reaches its end; one line too many is let through so that the
    // comparison below can show it.
    QVERIFY(read.size() <= lines.size() + 1);
  }
  QCOMPARE(read, lines);
  // Reading on past the end is allowed and gives an empty line.
  QCOMPARE(reader.ReadLine(), QString());
}

QTEST_APPLESS_MAIN(tst_Text)
#include "tst_Text.moc"
