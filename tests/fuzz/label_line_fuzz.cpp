// The label-line language (labels/line_language) and the label printers' file lines
// (labels/line_output): the first byte chooses the site (its low two bits: 27, 41 or 62), the skip
// flag (bit 2) and the NC layout (bit 3); the other bytes are the line's text. Every input box is
// answered with a batch number, so that site 41's mandatory batch number is given at once.
// Whatever the text, the line comes back, its RTF form holds no raw brace nor letter beyond ASCII,
// and the file line is one line of code page 850 ending with CR LF.
#include <QDate>
#include <QDateTime>

#include "fuzz_support.h"
#include "labels/line_language/line_language.h"
#include "labels/line_output/label_printer_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    platform::Fixe_gestionnaire_saisies([](const platform::Saisie&) { return QStringLiteral("L-0412"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const sites[] = {"27", "41", "62", "27"};
    const QString site = QString::fromLatin1(sites[data[0] & 3]);
    const bool passer = (data[0] & 4) != 0;
    const bool nc = (data[0] & 8) != 0;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    labels::Reponses_champs reponses;
    const labels::Contexte_ligne_etiquette contexte{QDate(2026, 1, 31), QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)),
                                                    site};
    const QString ligne = labels::Interprete_texte_etiquette(texte, passer, contexte, reponses);
    fuzz::Verifie(reponses.nb_reponses <= reponses.reponses.size(), "réponses rangées");
    fuzz::Verifie(!passer || reponses.reponses.isEmpty(), "rien demandé avec le saut", texte);

    const QString rtf = labels::Texte_document_ligne(ligne, contexte.maintenant, true);
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        fuzz::Verifie(c.unicode() < 0x80, "RTF en ASCII", rtf);
        if (c == u'\\') {
            ++i;  // the escaped character, or the first letter of a control word
            continue;
        }
        fuzz::Verifie(c != u'{' && c != u'}', "accolade échappée", rtf);
    }

    const labels::Ligne_imprimante_texte format{nc, 12, 80, site, QStringLiteral("SAINT-MALO")};
    const QByteArray octets = labels::Ligne_fichier_etiquette(ligne, format);
    fuzz::Verifie(octets.endsWith("\r\n"), "ligne terminée par CR LF");
    fuzz::Verifie(octets.count('\n') == 1 && octets.count('\r') == 1, "une seule ligne");
    return 0;
}
