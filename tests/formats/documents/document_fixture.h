#pragma once
// What the document, sheet and premix tests share: a formula of known content, and an RTF reader
// strict enough to refuse a damaged document (unbalanced groups, a stray control symbol, text after
// the document's end).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/testsupport.h"
#include "formula/record/formula_record.h"
#include "platform/text/textfile.h"

namespace testdoc {

// Two lines (60 % of factory code 12, 40 % of factory code 7), family 3, five nutrients.
inline formula::Type_formule Exemple(int32_t numero = 100003, const QString& nom = QStringLiteral("Porc croissance")) {
    formula::Type_formule f;
    f.numero = numero;
    f.indice_version = 2;
    f.nom = nom;
    f.code_gestion = QStringLiteral("G100");
    f.code_usine = QStringLiteral("U100");
    f.code_compatibilite = QStringLiteral("3");
    f.date_validation = QDateTime(QDate(2026, 11, 20), QTime(0, 0));
    f.prix_revient = 201.5;
    f.prix_vente = 250.25;
    f.taille_batch = 5000;
    f.total = 100;
    formula::Type_ligne_mp l1;
    l1.numero_mp = 11;
    l1.pourcentage = 60;
    l1.nom_mp = QStringLiteral("Blé tendre");
    l1.code_gestion_mp = QStringLiteral("BLE01");
    l1.code_usine_mp = QStringLiteral("12");
    l1.quantite_batch = 3000;
    formula::Type_ligne_mp l2;
    l2.numero_mp = 22;
    l2.pourcentage = 40;
    l2.nom_mp = QStringLiteral("Tourteau de soja");
    l2.code_gestion_mp = QStringLiteral("SOJA");
    l2.code_usine_mp = QStringLiteral("7");
    l2.quantite_batch = 2000;
    formula::Ajoute_ligne(f, l1);
    formula::Ajoute_ligne(f, l2);
    formula::Ajoute_nutriment(f, {1, QStringLiteral("Protéines"), 16.5});
    formula::Ajoute_nutriment(f, {2, QStringLiteral("Matière grasse"), 3.2});
    formula::Ajoute_nutriment(f, {3, QStringLiteral("Cellulose"), 4.1});
    formula::Ajoute_nutriment(f, {4, QStringLiteral("Cendres"), 5.5});
    formula::Ajoute_nutriment(f, {13, QStringLiteral(" Humidité "), 12});
    return f;
}

// The paragraphs of an RTF document as a reader sees them (a page break reads "<page>"), or nothing
// when the document is not well formed.
inline std::optional<QStringList> Lit_rtf(const QByteArray& octets) {
    const QByteArray rtf = octets.trimmed();
    QStringList paragraphes;
    QString courant;
    int niveau = 0;
    bool fini = false;
    QList<bool> ignore{false};  // per group: destination skipped (font table, \*)
    qsizetype i = 0;
    if (!rtf.startsWith("{\\rtf")) return std::nullopt;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (fini) {
            if (c != '\r' && c != '\n' && c != ' ') return std::nullopt;
            ++i;
            continue;
        }
        if (c == '{') {
            ++niveau;
            ignore.append(ignore.last());
            ++i;
        } else if (c == '}') {
            if (--niveau < 0) return std::nullopt;
            ignore.removeLast();
            if (niveau == 0) fini = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= rtf.size()) return std::nullopt;
            const char s = rtf[i + 1];
            if (s == '\\' || s == '{' || s == '}') {
                if (!ignore.last()) courant += QLatin1Char(s);
                i += 2;
            } else if (s == '\'') {
                if (!ignore.last()) courant += platform::Decode_windows(QByteArray::fromHex(rtf.mid(i + 2, 2)));
                i += 4;
            } else if (s == '*') {
                ignore.last() = true;
                i += 2;
            } else if (std::isalpha(static_cast<unsigned char>(s))) {
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                const QByteArray mot = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < rtf.size() && rtf[k] == '-') ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
                const int parametre = rtf.mid(j, k - j).toInt();
                if (k < rtf.size() && rtf[k] == ' ') ++k;
                i = k;
                if (mot == "fonttbl" || mot == "colortbl" || mot == "stylesheet" || mot == "info") ignore.last() = true;
                if (ignore.last()) continue;
                if (mot == "par") {
                    paragraphes << courant;
                    courant.clear();
                } else if (mot == "page") {
                    courant += QStringLiteral("<page>");
                } else if (mot == "tab") {
                    courant += QLatin1Char('\t');
                } else if (mot == "u") {
                    courant += QChar(char16_t(parametre));
                    if (i < rtf.size() && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}') ++i;  // its stand-in
                }
            } else {
                return std::nullopt;  // a control symbol this writer never writes: a stray backslash
            }
        } else {
            if (!ignore.last()) courant += platform::Decode_windows(QByteArray(1, c));
            ++i;
        }
    }
    if (!fini) return std::nullopt;
    return paragraphes;
}

// The text that Debian's unrtf, an RTF reader users have, takes out of the file.
inline QString Texte_unrtf(const QString& chemin) {
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), chemin});
    if (!p.waitForFinished(testsupport::garde_ms) || p.exitCode() != 0) return QStringLiteral("<unrtf en échec>");
    return platform::Decode_windows(p.readAllStandardOutput());
}

}  // namespace testdoc
