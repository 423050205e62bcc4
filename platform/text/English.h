// The English layer: English beside the program's own Japanese texts for
// readers who do not read Japanese. The Japanese texts are the source texts
// of the translation context "korimax"; they are never replaced, only joined
// by their English.
#pragma once

#include <QString>
#include <QStringList>

namespace korimax {

// The one translation context of the program's own texts.
inline constexpr char kTextContext[] = "korimax";

// Whether the layer is wanted: --lang en turns it on, --lang ja off; without
// the option a Japanese message locale (the first set of LC_ALL, LC_MESSAGES,
// LANG) leaves it off and any other turns it on.
bool EnglishLayerWanted(const QString& langOption, const QString& messageLocale);

// The message locale the environment names (LC_ALL, else LC_MESSAGES, else
// LANG; empty when none is set).
QString MessageLocaleFromEnvironment();

// Turns the layer on or off for the whole program (off until set). Turning it
// on loads the English translation built into the program.
void SetEnglishLayer(bool on);
bool EnglishLayerOn();

// The English of one of the program's Japanese texts, or empty when the layer
// is off or the text has none. Texts built from a marked template, from a
// marked prefix ("…: " + name) or suffix (path + " に…。"), and texts of several
// lines whose lines are marked, are matched piece by piece; pieces that are
// not the program's own (paths, names from the disc) are kept as they stand.
QString EnglishFor(const QString& japanese);

// The same, looked up whatever the layer's state (for tests and for lupdate's
// check of the translation).
QString EnglishTranslationOf(const QString& japanese);

// The text followed by a blank line and its English when the layer has one;
// the text alone otherwise.
QString WithEnglish(const QString& japanese);

// A short text (a button's) with its English beside it on the same line,
// "はい (Yes)", when the layer has one; the text alone otherwise.
QString WithEnglishBeside(const QString& japanese);

// The program's marked texts that have a translation entry (the sources of the
// built-in translation).
QStringList TranslatedSourceTexts();

}  // namespace korimax
