// The site's RTF model of the formula documents (formats/documents): the input is the model file's
// bytes. Whatever it holds, the writer refuses it or completes it into a document that keeps the
// model's opening, holds the formula lines escaped, and ends with the document's closing brace.
#include <QFile>

#include "formats/documents/formula_documents.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString modele = fuzz::Dossier_travail() + QStringLiteral("MODELE_RJE.DOC");
    const QString cible = fuzz::Dossier_travail() + QStringLiteral("TOTO.DOC");
    if (!platform::Ecrit_fichier_octets(modele, octets)) return 0;
    formats::Etat_modele_rje(modele);
    const formats::Paragraphes lignes = {{QStringLiteral("\tBlé {bio} C:\\lot"), 8, false}, {QString(), 10, true}};
    for (const bool au_debut : {false, true}) {
        QFile::remove(cible);
        if (!formats::Ecrit_document_sur_modele(modele, cible, lignes, au_debut)) continue;
        QFile f(cible);
        fuzz::Verifie(f.open(QIODevice::ReadOnly), "document relu");
        const QByteArray document = f.readAll();
        fuzz::Verifie(document.endsWith("}\r\n"), "document fermé", QString::fromLatin1(octets.toHex()));
        fuzz::Verifie(document.contains("\tBl\\'e9 \\{bio\\} C:\\\\lot\\par"), "ligne échappée",
                      QString::fromLatin1(octets.toHex()));
        fuzz::Verifie(document.trimmed().left(5) == QByteArray("{\\rtf"), "début du modèle gardé",
                      QString::fromLatin1(octets.toHex()));
    }
    return 0;
}
