// The checker against a preservation DAT, as the program runs it: a dump of
// the sample disc as a cue sheet with a data and an audio track file is
// named as its game, also among many others; one changed byte in track 2
// names that track with what the DAT expects and what was found; a bad DAT
// ends the run with a reason and status 2.
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

// The report's lines from its summary on (the summary comes right before
// the DAT's lines; the disc's programs are listed above it).
QStringList FromSummary(const QByteArray& out) {
  const QStringList all = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < all.size(); ++i)
    if (all[i].startsWith(QStringLiteral("DAT"))) return all.mid(i - 1);
  return all;
}

namespace fs = std::filesystem;

const QString kGame = QStringLiteral("Korimax (Japan)");
const QString kCue = QStringLiteral("Korimax (Japan).cue");
const QString kTrack1 = QStringLiteral("Korimax (Japan) (Track 1).bin");
const QString kTrack2 = QStringLiteral("Korimax (Japan) (Track 2).bin");

// CRC-32 bit by bit, apart from the program's zlib.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

QString Sha1(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QByteArray Rom(const QString& name, const QByteArray& bytes) {
  return QStringLiteral("<rom name=\"%1\" size=\"%2\" crc=\"%3\" md5=\"%4\" sha1=\"%5\"/>")
      .arg(name)
      .arg(bytes.size())
      .arg(Crc32(bytes), 8, 16, QLatin1Char('0'))
      .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()), Sha1(bytes))
      .toUtf8();
}

QByteArray Game(const QString& name, const QList<std::pair<QString, QByteArray>>& roms) {
  QByteArray xml =
      "\t<game name=\"" + name.toUtf8() + "\">\n\t\t<description>" + name.toUtf8() + "</description>\n";
  for (const auto& [rom, bytes] : roms) xml += "\t\t" + Rom(rom, bytes) + "\n";
  return xml + "\t</game>\n";
}

QByteArray Datafile(const QByteArray& games) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
         "\"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n\t<header>\n\t\t<name>Test - "
         "Korimax</name>\n"
         "\t\t<version>1</version>\n\t</header>\n" +
         games + "</datafile>\n";
}

struct Run {
  int status = -1;
  QByteArray out;
  QString err;
};

}  // namespace

class tst_DatCheck : public QObject {
  Q_OBJECT

  QTemporaryDir scratch_;
  QByteArray cue_, track1_, track2_;

  QString Path(const QString& name) const { return scratch_.filePath(name); }

  Run Check(const QStringList& arguments) const {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KORIMAX_PROGRAM), arguments);
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit) return {};
    return {program.exitCode(), program.readAllStandardOutput(),
            QString::fromLocal8Bit(program.readAllStandardError())};
  }

  // The right game and, around it, others: lookalikes sharing its sheet
  // and track 1, or its track 2, and many unrelated ones.
  QByteArray DatWith(int others) const {
    QByteArray games;
    for (int i = 0; i < others; ++i) {
      const QString name = QStringLiteral("Other Game %1 (Japan)").arg(i);
      games += Game(name, {{name + QStringLiteral(".cue"), QByteArray::number(i)},
                           {name + QStringLiteral(" (Track 1).bin"), QByteArray::number(i * 7)}});
      if (i == others / 2) games += Game(kGame, {{kCue, cue_}, {kTrack1, track1_}, {kTrack2, track2_}});
    }
    if (others == 0) games = Game(kGame, {{kCue, cue_}, {kTrack1, track1_}, {kTrack2, track2_}});
    // A revision whose track 2 is a second longer.
    const QByteArray otherAudio = track2_ + QByteArray(2352 * 75, '\0');
    games +=
        Game(kGame + QStringLiteral(" (Rev 1)"), {{kCue, cue_}, {kTrack1, track1_}, {kTrack2, otherAudio}});
    games += Game(QStringLiteral("Audio Only"), {{kTrack2, track2_}});
    return Datafile(games);
  }

 private slots:
  void initTestCase() {
    QVERIFY(scratch_.isValid());
    QCOMPARE(QProcess::execute(QStringLiteral("genisoimage"),
                               {QStringLiteral("-quiet"), QStringLiteral("-input-charset"),
                                QStringLiteral("utf-8"), QStringLiteral("-J"), QStringLiteral("-r"),
                                QStringLiteral("-o"), Path(kTrack1), QStringLiteral(KORIMAX_SAMPLE_DISC)}),
             0);
    track1_ = ReadFile(Path(kTrack1));
    track2_.resize(2352 * 150);
    for (qsizetype i = 0; i < track2_.size(); ++i) track2_[i] = char((i * 31) ^ (i >> 8));
    WriteFile(Path(kTrack2), track2_);
    cue_ = QStringLiteral(
               "FILE \"%1\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"
               "FILE \"%2\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n")
               .arg(kTrack1, kTrack2)
               .toUtf8();
    WriteFile(Path(kCue), cue_);
  }

  void namesTheDump_data() {
    QTest::addColumn<int>("others");
    QTest::addColumn<bool>("json");
    QTest::newRow("the game alone") << 0 << false;
    QTest::newRow("among 20000 others") << 20000 << false;
    QTest::newRow("among 20000 others, JSON") << 20000 << true;
  }

  // A whole dump: one line names the game, status 0.
  void namesTheDump() {
    QFETCH(int, others);
    QFETCH(bool, json);
    WriteFile(Path(QStringLiteral("redump.dat")), DatWith(others));
    QStringList arguments{QStringLiteral("--check"), Path(kCue),
                          QStringLiteral("--dat"),   Path(QStringLiteral("redump.dat")),
                          QStringLiteral("--lang"),  QStringLiteral("ja")};
    if (json) arguments << QStringLiteral("--json");
    const Run run = Check(arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err + QString::fromUtf8(run.out)));
    if (json) {
      const QJsonObject dat = QJsonDocument::fromJson(run.out).object()[QStringLiteral("dat")].toObject();
      QCOMPARE(dat[QStringLiteral("game")].toString(), kGame);
      QVERIFY(dat[QStringLiteral("matched")].toBool());
      const QJsonArray files = dat[QStringLiteral("files")].toArray();
      QCOMPARE(files.size(), 3);
      QCOMPARE(files[2].toObject()[QStringLiteral("name")].toString(), kTrack2);
      QCOMPARE(files[2].toObject()[QStringLiteral("status")].toString(), QStringLiteral("matches"));
      QCOMPARE(files[2].toObject()[QStringLiteral("found")].toObject()[QStringLiteral("sha1")].toString(),
               Sha1(track2_));
    } else {
      const QStringList lines = FromSummary(run.out);
      QCOMPARE(lines.size(), 2);  // the check's summary, then the DAT's line
      QCOMPARE(lines[1], QStringLiteral("DAT: 「%1」と一致します（3 個のファイル）").arg(kGame));
    }
  }

  // One byte changed in track 2: the nearest game is named, and track 2 is
  // the one file shown, with the DAT's sums and the file's; status 1 though
  // the disc itself is whole.
  void changedByteNamesItsTrack() {
    WriteFile(Path(QStringLiteral("redump.dat")), DatWith(20000));
    QByteArray changed = track2_;
    changed[2352 * 100 + 7] = char(changed[2352 * 100 + 7] ^ 1);
    WriteFile(Path(kTrack2), changed);
    const QStringList arguments{QStringLiteral("--check"), Path(kCue),
                                QStringLiteral("--dat"),   Path(QStringLiteral("redump.dat")),
                                QStringLiteral("--lang"),  QStringLiteral("en")};
    const Run text = Check(arguments);
    const Run json = Check(arguments + QStringList{QStringLiteral("--json")});
    WriteFile(Path(kTrack2), track2_);

    QVERIFY2(text.status == 1, qPrintable(text.err));
    const QStringList lines = FromSummary(text.out);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(
        lines[1].contains(QStringLiteral("「%1」").arg(kGame)) && lines[1].contains(QStringLiteral("2 of 3")),
        qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(kTrack2 + QStringLiteral(": DAT と違います: ")), qPrintable(lines[2]));
    QVERIFY(lines[2].contains(QStringLiteral("sha1=") + Sha1(track2_)));
    QVERIFY(lines[2].contains(QStringLiteral("sha1=") + Sha1(changed)));
    QVERIFY(lines[2].contains(QStringLiteral(" — %1: differs from the DAT").arg(kTrack2)));

    QCOMPARE(json.status, 1);
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    QVERIFY(object[QStringLiteral("whole")].toBool());
    const QJsonObject dat = object[QStringLiteral("dat")].toObject();
    QCOMPARE(dat[QStringLiteral("game")].toString(), kGame);
    QVERIFY(!dat[QStringLiteral("matched")].toBool());
    QStringList statuses;
    for (const QJsonValue& file : dat[QStringLiteral("files")].toArray())
      statuses << file[QStringLiteral("status")].toString();
    QCOMPARE(statuses, (QStringList{"matches", "matches", "differs"}));
    const QJsonObject track2 = dat[QStringLiteral("files")].toArray()[2].toObject();
    QCOMPARE(track2[QStringLiteral("expected")][QStringLiteral("sha1")].toString(), Sha1(track2_));
    QCOMPARE(track2[QStringLiteral("found")][QStringLiteral("sha1")].toString(), Sha1(changed));
    QCOMPARE(track2[QStringLiteral("found")][QStringLiteral("size")].toInteger(), changed.size());
    QCOMPARE(track2[QStringLiteral("found")][QStringLiteral("crc")].toString(),
             QStringLiteral("%1").arg(Crc32(changed), 8, 16, QLatin1Char('0')));
  }

  // A DAT that cannot be used, or a disc it cannot be used with: status 2
  // and the reason on stderr (and as JSON's error), nothing on stdout but that.
  void badDatEndsTheRun_data() {
    QTest::addColumn<QByteArray>("dat");  // the DAT's bytes; "-" none at all
    QTest::addColumn<QString>("disc");    // "cue" or "folder"
    QTest::addColumn<QString>("reason");
    const QByteArray rom = "<rom name=\"x.bin\" size=\"1\" crc=\"00000000\"/>";
    QTest::newRow("truncated XML") << Datafile("<game name=\"g\">" + rom + "</game>").left(200) << "cue"
                                   << "the DAT ends too early";
    QTest::newRow("a huge size")
        << Datafile("<game name=\"g\"><rom name=\"x\" size=\"18446744073709551615\"/></game>") << "cue"
        << "size has a wrong value: 18446744073709551615";
    QTest::newRow("a rom without a size")
        << Datafile("<game name=\"g\"><rom name=\"x\" crc=\"0\"/></game>") << "cue"
        << "rom has no size";
    QTest::newRow("no such DAT") << QByteArray("-") << "cue"
                                 << "The DAT file does not exist";
    QTest::newRow("a folder for the disc") << Datafile("<game name=\"g\">" + rom + "</game>") << "folder"
                                           << "--dat works on a CD image only";
  }

  void badDatEndsTheRun() {
    QFETCH(QByteArray, dat);
    QFETCH(QString, disc);
    QFETCH(QString, reason);
    const QString file = Path(QStringLiteral("bad.dat"));
    QFile::remove(file);
    if (dat != "-") WriteFile(file, dat);
    const QString where = disc == QLatin1String("cue") ? Path(kCue) : QStringLiteral(KORIMAX_SAMPLE_DISC);
    for (const bool json : {false, true}) {
      QStringList arguments{QStringLiteral("--lang"),  QStringLiteral("en"),
                            QStringLiteral("--check"), where,
                            QStringLiteral("--dat"),   file};
      if (json) arguments << QStringLiteral("--json");
      const Run run = Check(arguments);
      QCOMPARE(run.status, 2);
      QVERIFY2(run.err.startsWith(QStringLiteral("korimax-menu: ")) && run.err.contains(reason),
               qPrintable(run.err));
      if (json)
        QVERIFY(!QJsonDocument::fromJson(run.out).object()[QStringLiteral("error")].toString().isEmpty());
      else
        QVERIFY(run.out.isEmpty());
    }
  }
};

QTEST_APPLESS_MAIN(tst_DatCheck)
#include "tst_DatCheck.moc"
