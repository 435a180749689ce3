// The correspondence table files (factories/correspondence): the input is a main file's bytes, then
// after the first NUL byte its name file's bytes. Reading never loads half a file: either the
// active rows, trimmed and within their columns' widths, or no row and a message; the rows read,
// written again, read back the same.
#include "factories/correspondence/correspondence_tables.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = octets.indexOf('\0');
    const QString principal = fuzz::Dossier_travail() + QStringLiteral("TABLE.COR");
    const QString noms = fuzz::Dossier_travail() + QStringLiteral("TABLE.AST");
    if (!platform::Ecrit_fichier_octets(principal, nul < 0 ? octets : octets.left(nul)) ||
        !platform::Ecrit_fichier_octets(noms, nul < 0 ? QByteArray() : octets.mid(nul + 1)))
        return 0;
    const auto lecture = factories::Lit_fichier_table_cor(principal, noms);
    fuzz::Verifie(lecture.lue == lecture.erreur.isEmpty(), "un message exactement quand rien n'est lu");
    if (!lecture.lue) {
        fuzz::Verifie(lecture.lignes.empty(), "rien de chargé à moitié");
        return 0;
    }
    for (const auto& l : lecture.lignes) {
        fuzz::Verifie(l.transfert == QLatin1String("1"), "seules les lignes actives");
        fuzz::Verifie(!l.code_format.isEmpty() && l.code_format.size() <= 9 && l.code_format == l.code_format.trimmed(),
                      "code dans sa colonne", l.code_format);
        fuzz::Verifie(
            !l.numero_orben.isEmpty() && l.numero_orben.size() <= 10 && l.numero_orben == l.numero_orben.trimmed(),
            "numéro dans sa colonne", l.numero_orben);
    }
    QString erreur;
    const QString copie = fuzz::Dossier_travail() + QStringLiteral("COPIE.COR");
    if (!factories::Ecrit_fichier_table_cor(copie, QString(), factories::Genre_table_cor::Matieres, lecture.lignes,
                                            erreur))
        return 0;
    const auto relue = factories::Lit_fichier_table_cor(copie, QString());
    fuzz::Verifie(relue.lue, "copie relue", relue.erreur);
    fuzz::Verifie(relue.lignes.size() == lecture.lignes.size(), "autant de lignes relues");
    for (size_t i = 0; i < relue.lignes.size() && i < lecture.lignes.size(); ++i) {
        fuzz::Verifie(relue.lignes[i].code_format == lecture.lignes[i].code_format, "code relu");
        fuzz::Verifie(relue.lignes[i].numero_orben == lecture.lignes[i].numero_orben, "numéro relu");
    }
    return 0;
}
