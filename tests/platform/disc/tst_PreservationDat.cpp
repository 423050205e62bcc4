// Preservation DATs: Logiqx XML as the preservation groups write it is read
// with every sum it gives; a hostile DAT is refused with the line at fault; a
// file's sums come out as the one-shot sums of its bytes, across blocks; the
// match names the game whose roms are all files of the set, else the nearest
// with each file that differs; an image set names the files its descriptor does.
#include "platform/disc/DiscImage.h"
#include "platform/disc/FileSums.h"
#include "platform/disc/PreservationDat.h"
#include "platform/text/English.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <fstream>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

// The folder must exist already, as nothing is created on the way. A file of the same name is
// replaced.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// CRC-32 (IEEE, reflected) bit by bit: a second implementation to hold zlib's against.
std::uint32_t Crc32(const QByteArray& bytes) {
  // The register starts as all ones and is inverted at the end, so no bytes at all give 0, the
  // value fileSums expects for the empty file.
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be extended
    // with ones and disturb the upper 24 bits.
    crc ^= std::uint8_t(c);
    // 0u - (crc & 1) is all ones when the low bit is set and 0 when it is not, so the polynomial
    // is mixed in for set bits alone, with no branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The digits come out in lower case, so expected values are written in lower case even where the
// DAT had capitals.
template <std::size_t N>
QByteArray Hex(const std::array<unsigned char, N>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), N).toHex();
}

// The reference for the reader under test: all three sums from the bytes at once, with every "has"
// flag set. Tests that need a rom with fewer sums clear flags on a copy.
FileSums SumsOf(const QByteArray& bytes) {
  FileSums sums;
  sums.size = std::uint64_t(bytes.size());
  sums.crc = Crc32(bytes);
  const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
  const QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
  // The digests are 16 and 20 bytes, and the arrays must be at least that long, since std::copy
  // checks no bounds.
  std::copy(md5.begin(), md5.end(), sums.md5.begin());
  std::copy(sha1.begin(), sha1.end(), sums.sha1.begin());
  sums.hasCrc = sums.hasMd5 = sums.hasSha1 = true;
  return sums;
}

// The CRC is padded to eight digits. The name goes in unescaped, so it must hold no quote,
// ampersand, angle bracket or percent placeholder.
QByteArray RomXml(const QString& name, const QByteArray& bytes) {
  const FileSums s = SumsOf(bytes);
  return QStringLiteral("<rom name=\"%1\" size=\"%2\" crc=\"%3\" md5=\"%4\" sha1=\"%5\"/>")
      .arg(name)
      .arg(s.size)
      .arg(s.crc, 8, 16, QLatin1Char('0'))
      .arg(QString::fromLatin1(Hex(s.md5)), QString::fromLatin1(Hex(s.sha1)))
      .toUtf8();
}

// Goes through the QIODevice form of ReadDat, while the tests of reading in pieces use the form
// that takes bytes and a number of parts.
Result<PreservationDat> Read(const QByteArray& xml) {
  QBuffer buffer;
  buffer.setData(xml);
  buffer.open(QIODevice::ReadOnly);
  return ReadDat(buffer);
}

// Everything read, as one text to compare.
QString Described(const PreservationDat& dat) {
  // Names, sizes, flags and sums are written in the order read, so two equal texts also mean that
  // games and roms came in the same order.
  QString text = dat.name + QLatin1Char('|') + dat.version + QLatin1Char('\n');
  for (const DatGame& game : dat.games) {
    text += game.name + QLatin1Char('\n');
    for (const DatRom& rom : game.roms)
      text += QStringLiteral("  %1 %2 %3%4 %5%6 %7%8\n")
                  .arg(rom.name)
                  .arg(rom.sums.size)
                  .arg(rom.sums.hasCrc)
                  .arg(rom.sums.crc)
                  .arg(rom.sums.hasMd5)
                  .arg(QString::fromLatin1(Hex(rom.sums.md5)))
                  .arg(rom.sums.hasSha1)
                  .arg(QString::fromLatin1(Hex(rom.sums.sha1)));
  }
  return text;
}

QByteArray Datafile(const QByteArray& games) {
  return "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
         "\"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n" +
         games + "</datafile>\n";
}

}  // namespace

// No state is shared between the tests: each builds its DAT in memory or its files in a temporary
// folder of its own, so they can run singly and in any order.
class tst_PreservationDat : public QObject {
  Q_OBJECT

 private slots:
  // A DAT as Redump and MAME write one: header, <game> and <machine>,
  // elements the reader does not use, sums in either case, a rom that was
  // never dumped (left out, and a game of such roms alone with it).
  void readsLogiqx() {
    const auto dat = Read(Datafile(
        "<header><name>Sony - PlayStation</name><version>20260101</version><url>x</url></header>\n"
        "<game name=\"A &amp; B (Japan)\" "
        "cloneof=\"x\"><category>Games</category><description>d</description>\n"
        "  <rom name=\"A (Track 1).bin\" size=\"4704\" crc=\"0A1B2C3D\" "
        "md5=\"00112233445566778899AABBCCDDEEFF\" sha1=\"00112233445566778899aabbccddeeff00112233\"/>\n"
        "  <rom name=\"A.cue\" size=\"0\" crc=\"1\"/>\n"
        "  <rom name=\"lost.bin\" size=\"10\" status=\"nodump\"/>\n"
        "</game>\n"
        "<machine name=\"m\"><rom name=\"m.rom\" size=\"2\" "
        "sha1=\"ffffffffffffffffffffffffffffffffffffffff\"/>"
        "<disk name=\"m\" sha1=\"00\"/></machine>\n"
        "<game name=\"only nodump\"><rom name=\"x\" size=\"1\" status=\"nodump\"/></game>\n"));
    QVERIFY2(dat, dat ? "" : qPrintable(dat.error().text));
    QCOMPARE(dat->name, QStringLiteral("Sony - PlayStation"));
    QCOMPARE(dat->version, QStringLiteral("20260101"));
    // Three elements, two games: the one whose single rom is marked nodump goes with it.
    QCOMPARE(dat->games.size(), std::size_t(2));
    const DatGame& game = dat->games[0];
    QCOMPARE(game.name, QStringLiteral("A & B (Japan)"));
    // lost.bin is left out here, which also makes A.cue the second rom, roms[1] below.
    QCOMPARE(game.roms.size(), std::size_t(2));
    const FileSums& track = game.roms[0].sums;
    QCOMPARE(game.roms[0].name, QStringLiteral("A (Track 1).bin"));
    QCOMPARE(track.size, std::uint64_t(4704));
    QVERIFY(track.hasCrc && track.hasMd5 && track.hasSha1);
    QCOMPARE(track.crc, 0x0A1B2C3Du);
    // Given in capitals in the DAT and compared as bytes, so the case of the digits does not
    // matter.
    QCOMPARE(Hex(track.md5), QByteArray("00112233445566778899aabbccddeeff"));
    QCOMPARE(Hex(track.sha1), QByteArray("00112233445566778899aabbccddeeff00112233"));
    const FileSums& cue = game.roms[1].sums;
    QCOMPARE(cue.crc, 1u);  // fewer digits: leading zeros left out
    QVERIFY(cue.hasCrc && !cue.hasMd5 && !cue.hasSha1);
    QCOMPARE(dat->games[1].name, QStringLiteral("m"));
    // The disk element beside the rom is not counted as one.
    QCOMPARE(dat->games[1].roms.size(), std::size_t(1));
    QVERIFY(!dat->games[1].roms[0].sums.hasCrc && dat->games[1].roms[0].sums.hasSha1);
  }

  // Whatever is wrong, the DAT is refused as a whole, with the line at fault
  // and a reason; nothing of it is used.
  void hostileDatsRefused_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    // Valid on its own, as is the game built from it. Most rows put one fault around or inside
    // such a game, so the reason asked for has a single cause.
    const QByteArray rom = "<rom name=\"a.bin\" size=\"1\" crc=\"00000000\"/>";
    const QByteArray game = "<game name=\"g\">" + rom + "</game>\n";
    QTest::newRow("empty file") << QByteArray() << "ends too early";
    QTest::newRow("not XML") << QByteArray("FILE \"x.bin\" BINARY\n") << "XML";
    // Ten characters from "<rom" end right after "name=", so the text breaks off inside a tag.
    QTest::newRow("truncated inside a game")
        << Datafile(game).left(Datafile(game).indexOf("<rom") + 10) << "ends too early";
    // The games are complete and just the root's end tag is cut off; even so nothing of the DAT
    // may be used.
    QTest::newRow("truncated after a game") << Datafile(game + game).chopped(12) << "ends too early";
    // The root has closed before the last game, which XML does not allow.
    QTest::newRow("games after the root's end") << Datafile(game) + game << "XML";
    QTest::newRow("mismatched tags") << Datafile("<game name=\"g\">" + rom + "</machine>") << "XML";
    // Well-formed XML, refused for the name of its root element.
    QTest::newRow("another root") << QByteArray("<softwarelist>") + game + "</softwarelist>"
                                  << "not a Logiqx datafile";
    QTest::newRow("no game") << Datafile("<header><name>x</name></header>") << "no game";
    QTest::newRow("game without a name") << Datafile("<game>" + rom + "</game>") << "game has no name";
    QTest::newRow("machine without a name")
        << Datafile("<machine>" + rom + "</machine>") << "machine has no name";
    QTest::newRow("rom without a name")
        << Datafile("<game name=\"g\"><rom size=\"1\" crc=\"0\"/></game>") << "rom has no name";
    QTest::newRow("rom without a size")
        << Datafile("<game name=\"g\"><rom name=\"a\" crc=\"0\"/></game>") << "rom has no size";
    // 1 TiB is 1,099,511,627,776, so this is one byte over the limit.
    QTest::newRow("size past 1 TiB")
        << Datafile("<game name=\"g\"><rom name=\"a\" size=\"1099511627777\"/></game>") << "size";
    // Too large for any 64-bit integer, so a conversion that wrapped round could otherwise pass as
    // some smaller size.
    QTest::newRow("size past 64 bits")
        << Datafile("<game name=\"g\"><rom name=\"a\" size=\"99999999999999999999999\"/></game>") << "size";
    QTest::newRow("negative size") << Datafile("<game name=\"g\"><rom name=\"a\" size=\"-1\"/></game>")
                                   << "size";
    QTest::newRow("size with a sign")
        << Datafile("<game name=\"g\"><rom name=\"a\" size=\"+1\"/></game>") << "size";
    QTest::newRow("crc not hex") << Datafile(
                                        "<game name=\"g\"><rom name=\"a\" size=\"1\" crc=\"xyz\"/></game>")
                                 << "crc";
    // Nine digits where a CRC-32 has at most eight. Fewer than eight are accepted, as readsLogiqx
    // shows.
    QTest::newRow("crc too long")
        << Datafile("<game name=\"g\"><rom name=\"a\" size=\"1\" crc=\"123456789\"/></game>") << "crc";
    QTest::newRow("sha1 too short")
        << Datafile("<game name=\"g\"><rom name=\"a\" size=\"1\" sha1=\"abcdef\"/></game>") << "sha1";
    // The right length of 32 with letters that are not hex digits, so the check on length alone is
    // not enough.
    QTest::newRow("md5 not hex") << Datafile("<game name=\"g\"><rom name=\"a\" size=\"1\" md5=\"" +
                                             QByteArray(32, 'g') + "\"/></game>")
                                 << "md5";
    QTest::newRow("a name too long") << Datafile("<game name=\"" + QByteArray(kMaxDatNameChars + 1, 'n') +
                                                 "\">" + rom + "</game>")
                                     << "name is too long";
    QTest::newRow("a header name too long")
        << Datafile("<header><name>" + QByteArray(kMaxDatNameChars + 1, 'n') + "</name></header>" + game)
        << "name is too long";
    QByteArray many;
    // Counts up to and including the limit, which gives one rom more than is allowed.
    for (int i = 0; i <= kMaxRomsPerGame; ++i) many += rom;
    QTest::newRow("too many roms in a game")
        << Datafile("<game name=\"g\">" + many + "</game>") << "too many roms in one game";
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [<!ENTITY l0 \"lol\">";
    // Each entity is ten times the one before, so l11 would grow to 10^11 copies of "lol", 3 *
    // 10^11 characters. It has to be refused before it is expanded.
    for (int i = 1; i < 12; ++i)
      laughs += QStringLiteral("<!ENTITY l%1 \"%2\">")
                    .arg(i)
                    .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                    .toUtf8();
    QTest::newRow("entities that grow without bound")
        << laughs + "]>\n<datafile><game name=\"&l11;\">" + rom + "</game></datafile>"
        << "XML";
    // A hundred elements opened and never closed. The depth must be noticed before the missing
    // end, as the reason asked for is the nesting.
    QTest::newRow("nested too deep") << Datafile(game + QByteArray("<x>").repeated(100)) << "nested too deep";
  }

  void hostileDatsRefused() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    const auto dat = Read(xml);
    QVERIFY(!dat);
    const QString& text = dat.error().text;
    // The English layer's text is the one a test can hold apart from Qt's own.
    QVERIFY2(
        text.startsWith(QStringLiteral("DAT の ")) && text.contains(QStringLiteral(" 行目が読めません: ")),
        qPrintable(text));
    // Lines count from 1, so even the empty file has a line to name.
    QVERIFY(dat.error().line >= 1);
    // The rows give English phrases or attribute names, so the reason may be found in the message
    // itself or in its translation.
    QVERIFY2(text.contains(reason) || EnglishTranslationOf(text).contains(reason), qPrintable(text));
    // Read in pieces, the same answer.
    for (const int parts : {2, 3, 5}) {
      // A piece starts somewhere in the middle, so its line numbers have to be turned into those
      // of the whole DAT for the two answers to agree.
      const auto pieces = ReadDat(xml, parts);
      QVERIFY(!pieces);
      QCOMPARE(pieces.error().text, text);
      QCOMPARE(pieces.error().line, dat.error().line);
    }
  }

  // A DAT read in pieces on several threads is the DAT read in one, also
  // where a cut would fall inside a comment or a CDATA section, in a later
  // header, among <machine>s, or where the DAT declares its own entities or
  // another encoding (read in one then).
  void piecesReadAsTheWhole_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("pieced");  // read in pieces at least once, else always in one
    // Forty numbered games with the awkward parts strewn among them, so that cuts for different
    // numbers of pieces fall in different surroundings.
    QByteArray games;
    for (int g = 0; g < 40; ++g) {
      const QByteArray n = QByteArray::number(g);
      // Every third element is a machine, from 0 to 39, so the two kinds stand side by side all
      // through the text.
      const QByteArray element = g % 3 == 0 ? "machine" : "game";
      games += "<" + element + " name=\"G" + n + "\"><description>d</description>" +
               RomXml(QStringLiteral("g%1.bin").arg(g), n) + RomXml(QStringLiteral("g%1.cue").arg(g), n + n) +
               "</" + element + ">\n";
      if (g == 7) games += "<!-- a comment with </game> in it -->\n";
      // The tags inside the CDATA section are text. A cut taken at that "</game>" would split game
      // C and bring up a game called "no".
      if (g == 13)
        games += "<game name=\"C\"><description><![CDATA[ </game><game name=\"no\"> ]]></description>" +
                 RomXml(QStringLiteral("c.bin"), "c") + "</game>\n";
      // A second header after the first games: its name must be treated the same whether a piece
      // begins before it or after it.
      if (g == 20) games += "<header><name>Later</name></header>\n";
      if (g == 30) games += "<game name=\"nodump\"><rom name=\"x\" size=\"1\" status=\"nodump\"/></game>\n";
    }
    QTest::newRow("a DAT of many kinds")
        << Datafile("<header><name>N</name><version>V</version></header>" + games) << true;
    // The games are copied before replace, which changes its object in place, so the next row
    // still gets the originals. A piece cut from the middle would lack the declaration of the
    // entity.
    QTest::newRow("entities of its own")
        << "<?xml version=\"1.0\"?><!DOCTYPE datafile [<!ENTITY e \"ent\">]><datafile>" +
               QByteArray(games).replace("G3\"", "&e;\"") + "</datafile>"
        << false;
    // The byte E9 is a letter in Latin-1 but not valid UTF-8 here, so a piece read without the XML
    // declaration would go wrong.
    QTest::newRow("Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><datafile>" +
                                    QByteArray(games).replace("G5\"", "G\xE9\"") + "</datafile>"
                             << false;
  }

  void piecesReadAsTheWhole() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, pieced);
    // One part is the reference that each of the other counts is held against.
    const auto whole = ReadDat(xml, 1);
    QVERIFY2(whole, whole ? "" : qPrintable(whole.error().text));
    // 41 games: the forty and C. The nodump game is dropped, and the tags in the comment and in
    // the CDATA section make none.
    QVERIFY(whole->games.size() > 40);
    bool anyPieced = false;
    // Each count moves the cuts elsewhere, so eight of them try many more places than one would.
    for (int parts = 2; parts <= 9; ++parts) {
      bool inPieces = false;
      const auto pieces = ReadDat(xml, parts, &inPieces);
      QVERIFY(pieces);
      QCOMPARE(Described(*pieces), Described(*whole));
      // A given count may still be read in one, so one that was pieced is enough. For the rows
      // marked false none may be, which the last check sees to.
      anyPieced = anyPieced || inPieces;
    }
    QCOMPARE(anyPieced, pieced);
  }

  // A DAT file: missing, not a regular file, or over the size bound, each
  // said before anything is parsed.
  void datFileRefused() {
    QTemporaryDir scratch;
    const fs::path folder = scratch.path().toStdString();
    QVERIFY(!ReadDatFile(folder / "none.dat"));
    // The reason names the file, so a user with several DATs knows which one is meant.
    QVERIFY(ReadDatFile(folder / "none.dat").error().text.contains(QStringLiteral("none.dat")));
    QCOMPARE(::mkfifo((folder / "fifo.dat").c_str(), 0600), 0);
    QVERIFY(!ReadDatFile(folder / "fifo.dat"));  // and does not block
    {
      // Seeking to the limit and writing one byte makes a file of kMaxDatBytes + 1 without writing
      // what lies before. The inner scope closes the stream, so the byte is on file before it is
      // read.
      std::ofstream big(folder / "big.dat", std::ios::binary);
      big.seekp(kMaxDatBytes);
      big.put('\n');
    }
    const auto big = ReadDatFile(folder / "big.dat");
    QVERIFY(!big);
    QVERIFY2(big.error().text.contains(QStringLiteral("大きすぎます")), qPrintable(big.error().text));
    Write(folder / "one.dat",
          Datafile("<game name=\"g\"><rom name=\"a\" size=\"1\" crc=\"0\"/></game>").toStdString());
    // The same folder with a small valid DAT is accepted, so the refusals above come from the
    // files and not from the place.
    QVERIFY(ReadDatFile(folder / "one.dat"));
  }

  // The sums read in blocks are those of the bytes taken at once: known
  // vectors, an empty file, and one across several blocks and a short end.
  void fileSums_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("known");  // crc md5 sha1 when known by heart
    QTest::newRow("empty") << QByteArray()
                           << QByteArray(
                                  "00000000 d41d8cd98f00b204e9800998ecf8427e "
                                  "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    QTest::newRow("the quick brown fox")
        << QByteArray("The quick brown fox jumps over the lazy dog")
        << QByteArray("414fa339 9e107d9d372bb6826bd81d3542a419d6 2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    // 9 MiB and 5 bytes, 9,437,189 in all, so the end does not fall on a round block size.
    QByteArray large(9 * 1024 * 1024 + 5, '\0');
    // The bytes vary with their position, so a block read twice, skipped or out of order changes
    // the sums, as it might not in a file of zeros.
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = char((i * 2654435761u) >> 13);
    QTest::newRow("several blocks") << large << QByteArray();
  }

  void fileSums() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, known);
    QTemporaryDir scratch;
    const fs::path file = fs::path(scratch.path().toStdString()) / "track.bin";
    Write(file, bytes.toStdString());
    const auto sums = SumFile(file);
    QVERIFY(sums);
    const FileSums expected = SumsOf(bytes);
    QCOMPARE(sums->size, expected.size);
    QCOMPARE(sums->crc, expected.crc);
    QCOMPARE(Hex(sums->md5), Hex(expected.md5));
    QCOMPARE(Hex(sums->sha1), Hex(expected.sha1));
    // These rows also check SumsOf itself, since agreement between two computations would not show
    // a mistake they share. QByteArray::number drops leading zeros, so the CRC is padded back to
    // eight digits.
    if (!known.isEmpty())
      QCOMPARE(QByteArray::number(sums->crc, 16).rightJustified(8, '0') + ' ' + Hex(sums->md5) + ' ' +
                   Hex(sums->sha1),
               known);
  }

  void fileSumsOfNoRegularFile() {
    QTemporaryDir scratch;
    const fs::path fifo = fs::path(scratch.path().toStdString()) / "track.bin";
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would hold a plain open for ever, so the call has to refuse it and
    // return.
    QVERIFY(!SumFile(fifo));
    QVERIFY(!SumFile(fifo.parent_path()));
  }

  // Which game the set is, or which comes nearest and how each file stands.
  void match_data() {
    QTest::addColumn<QByteArray>("games");
    QTest::addColumn<QStringList>("files");  // name=content
    QTest::addColumn<QString>("game");       // "" none
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QStringList>("statuses");  // name:status in the result's order

    // Each rom is "name=content". The name ends at the first "=" and the rest is content, the same
    // split match() makes for the files.
    const auto game = [](const char* name, const QStringList& roms) {
      QByteArray xml = QByteArray("<game name=\"") + name + "\">";
      for (const QString& rom : roms) xml += RomXml(rom.section('=', 0, 0), rom.section('=', 1).toUtf8());
      return xml + "</game>\n";
    };
    const QStringList dump{"d.cue=sheet", "d (Track 1).bin=data", "d (Track 2).bin=audio"};
    const QByteArray right = game("Right", dump);
    QTest::newRow("the whole set") << right << dump << "Right" << true
                                   << QStringList{"d.cue:matches", "d (Track 1).bin:matches",
                                                  "d (Track 2).bin:matches"};
    // One game shares two of the three files, one is wholly contained in the set with its single
    // rom, and one has nothing in common. They stand before the right game, so taking the first
    // candidate would be wrong.
    const QByteArray others =
        game("Track 1 alike", {"d.cue=sheet", "d (Track 1).bin=data", "d (Track 2).bin=x"}) +
        game("Audio only", {"d (Track 2).bin=audio"}) + game("No sums near", {"z.bin=zzz"});
    // Right, "Audio only" and "Sheet and data" all have each of their roms in the set. Right must
    // win with three roms against one and two.
    QTest::newRow("among lookalikes, the one of most roms")
        << others + right + game("Sheet and data", {"d.cue=sheet", "d (Track 1).bin=data"}) << dump << "Right"
        << true << QStringList{"d.cue:matches", "d (Track 1).bin:matches", "d (Track 2).bin:matches"};
    // Nothing is shared but the contents. The results carry the DAT's names and not those of the
    // files.
    QTest::newRow("renamed files match by content")
        << right << QStringList{"a.cue=sheet", "b.bin=data", "c.bin=audio"} << "Right" << true
        << QStringList{"d.cue:matches", "d (Track 1).bin:matches", "d (Track 2).bin:matches"};
    // Two games agree on the sheet and track 1. In Right the differing track has the set's size, 5
    // bytes, in "Track 1 alike" 1 byte, and Right is expected though it comes later.
    QTest::newRow("one byte changed in track 2")
        << others + right << QStringList{"d.cue=sheet", "d (Track 1).bin=data", "d (Track 2).bin=audiO"}
        << "Right" << false
        << QStringList{"d.cue:matches", "d (Track 1).bin:matches", "d (Track 2).bin:differs"};
    // The game's roms come first in the result, found or missing, and files that belong to none of
    // them follow as extra.
    QTest::newRow("a track missing, a file too many")
        << right << QStringList{"d.cue=sheet", "d (Track 1).bin=data", "notes.txt=hello"} << "Right" << false
        << QStringList{"d.cue:matches", "d (Track 1).bin:matches", "d (Track 2).bin:missing",
                       "notes.txt:extra"};
    QTest::newRow("nothing near") << right << QStringList{"e.iso=else"} << "" << false
                                  << QStringList{"e.iso:extra"};
    // The name fits both games and the content neither. "else" has 4 bytes, as "ELSE" has and
    // "eeeeee" has not.
    QTest::newRow("by name alone, the one of the same size")
        << game("Other size", {"e.iso=eeeeee"}) + game("Same size", {"e.iso=ELSE"})
        << QStringList{"e.iso=else"} << "Same size" << false << QStringList{"e.iso:differs"};
  }

  void match() {
    QFETCH(QByteArray, games);
    QFETCH(QStringList, files);
    QFETCH(QString, game);
    QFETCH(bool, matched);
    QFETCH(QStringList, statuses);
    const auto dat = Read(Datafile(games));
    QVERIFY2(dat, dat ? "" : qPrintable(dat.error().text));
    std::vector<SummedFile> set;
    for (const QString& file : files)
      set.push_back({file.section('=', 0, 0), SumsOf(file.section('=', 1).toUtf8())});
    const DatMatch result = MatchDat(*dat, set);
    // A negative index means that no game came near; it must not be used to look one up.
    QCOMPARE(result.game >= 0 ? dat->games[std::size_t(result.game)].name : QString(), game);
    QCOMPARE(result.matched, matched);
    QStringList got;
    for (const DatFileResult& file : result.files) {
      // Indexed by the enum's value, so the order here has to follow that of DatFileStatus.
      static const char* const kNames[] = {"matches", "differs", "missing", "extra"};
      got << file.name + QLatin1Char(':') + QLatin1String(kNames[int(file.status)]);
      // What the DAT expects and what was found go with every status that has them.
      QCOMPARE(file.expected.has_value(), file.status != DatFileStatus::Extra);
      QCOMPARE(file.found.has_value(), file.status != DatFileStatus::Missing);
      // A file may be called differing only if its contents really differ, so a change of name
      // alone must not end up here.
      if (file.status == DatFileStatus::Differs) QVERIFY(!SameContent(*file.expected, *file.found));
    }
    QCOMPARE(got, statuses);
  }

  // A rom matches only when every sum it gives agrees; one without any matches nothing.
  void sameContent() {
    // One file and a rom that starts as its equal; each step below changes the rom and leaves the
    // file as it is.
    const FileSums file = SumsOf("abc");
    FileSums rom = file;
    QVERIFY(SameContent(rom, file));
    rom.hasMd5 = rom.hasSha1 = false;
    QVERIFY(SameContent(rom, file));  // size and CRC alone
    rom.crc ^= 1;
    QVERIFY(!SameContent(rom, file));
    rom.hasCrc = false;
    QVERIFY(!SameContent(rom, file));  // no sum at all
    rom = file;
    // All three sums still agree and just the size is wrong (4 against 3), so the size must be
    // compared as well.
    rom.size = 4;
    QVERIFY(!SameContent(rom, file));
    rom = file;
    // One bit in the last byte of the SHA-1. CRC and MD5 still agree, so a single sum that differs
    // has to be enough.
    rom.sha1[19] ^= 1;
    QVERIFY(!SameContent(rom, file));
  }

  // The files of an image set: the descriptor and what it names, each once,
  // found as its tracks are found; a CloneCD .sub beside its .ccd.
  void imageSetFiles() {
    QTemporaryDir scratch;
    const fs::path folder = scratch.path().toStdString();
    // Four sectors each, enough for track 3, which starts at sector 2 of its file.
    for (const char* name : {"Game (Track 1).bin", "game (track 2).BIN", "game.img", "game.sub", "disc.iso"})
      Write(folder / name, std::string(2352 * 4, '\0'));
    // The sheet writes "Game (Track 2).bin" while the file is called "game (track 2).BIN". Tracks
    // 2 and 3 both lie in it.
    Write(folder / "game.cue",
          "FILE \"Game (Track 1).bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
          "FILE \"Game (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
          "  TRACK 03 AUDIO\n    INDEX 01 00:00:02\n");
    const auto cue = ImageFiles(folder / "game.cue");
    QVERIFY2(cue, cue ? "" : qPrintable(cue.error().text));
    // The descriptor comes first, then the files in the order of the sheet. The path returned has
    // the file's name as it is on disk, and the file with two tracks is listed once.
    QCOMPARE(*cue, (std::vector<fs::path>{folder / "game.cue", folder / "Game (Track 1).bin",
                                          folder / "game (track 2).BIN"}));
    Write(folder / "game.ccd",
          "[CloneCD]\nVersion=3\n[Disc]\nTocEntries=1\nSessions=1\n[TRACK 1]\nMODE=1\nINDEX 1=0\n");
    const auto ccd = ImageFiles(folder / "game.ccd");
    QVERIFY2(ccd, ccd ? "" : qPrintable(ccd.error().text));
    // The .ccd text names no file: the .img and the .sub are found by its own base name.
    QCOMPARE(*ccd, (std::vector<fs::path>{folder / "game.ccd", folder / "game.img", folder / "game.sub"}));
    QCOMPARE(*ImageFiles(folder / "disc.iso"), std::vector<fs::path>{folder / "disc.iso"});

    // A sheet naming a file outside its folder, one that is missing, a FIFO.
    QCOMPARE(::mkfifo((folder / "fifo.bin").c_str(), 0600), 0);
    // Each sheet has the same valid track, so the file it names is the one thing wrong. The name
    // is also the message, to tell which of the three was accepted.
    for (const char* named : {"../disc.iso", "none.bin", "fifo.bin"}) {
      Write(folder / "bad.cue", std::string("FILE \"") + named +
                                    "\" BINARY\n  TRACK 01 MODE1/2048\n"
                                    "    INDEX 01 00:00:00\n");
      QVERIFY2(!ImageFiles(folder / "bad.cue"), named);
    }
    // Given directly, not through a sheet: the file opened has to be a regular one too.
    QVERIFY(!ImageFiles(folder / "fifo.bin"));
  }
};

QTEST_APPLESS_MAIN(tst_PreservationDat)
#include "tst_PreservationDat.moc"
