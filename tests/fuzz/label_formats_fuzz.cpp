// One simplified label file (.LLB) written to every label destination format: ETQ, LIM, ALL, KELPO,
// ZEFT, the RTF documents of the representatives and of the "DOC"/"RTF" destinations, and the
// label printers' DMP, ETI and NC files. The first byte chooses the size factor of the documents
// and whether the printer lines are in the NC layout; the other bytes are the file. Whatever the
// label holds, each format keeps its structure: no line broken by a text, the "|"-separated lines
// with their number of fields, NC's quoted fields closed, an RTF document whose groups close and
// whose sizes stay within a word processor's.
#include <QDateTime>

#include "foundation/startup/globals.h"
#include "fuzz_support.h"
#include "label_delivery/formats/printer_formats.h"
#include "label_delivery/formats/text_formats.h"
#include "label_delivery/representatives/representative_documents.h"
#include "labels/label_file/label_file.h"
#include "labels/line_language/line_language.h"
#include "labels/line_output/label_printer_file.h"
#include "labels/word_output/word_output.h"
#include "platform/text/textfile.h"

namespace {

using namespace label_delivery;

bool Sans_controle(const QString& ligne) {
    for (const QChar c : ligne)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

bool Sans_controle(const QByteArray& ligne) {
    for (const char c : ligne)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// An RTF document: every group closed, no raw byte below a blank but its line ends, every \fs
// within a word processor's sizes.
void Verifie_rtf(const QByteArray& rtf) {
    int profondeur = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            if (rtf.mid(i + 1, 2) == "fs") {
                qsizetype j = i + 3;
                QByteArray nombre;
                if (j < rtf.size() && rtf[j] == '-') nombre += rtf[j++];
                while (j < rtf.size() && rtf[j] >= '0' && rtf[j] <= '9') nombre += rtf[j++];
                fuzz::Verifie(!nombre.startsWith('-') && nombre.size() <= 4 && nombre.toInt() <= 3276,
                              "une taille RTF bornée", QString::fromLatin1(nombre));
            }
            ++i;  // the escaped character, or the control word's first letter
            continue;
        }
        if (c == '{') ++profondeur;
        if (c == '}') --profondeur;
        fuzz::Verifie(profondeur >= 0, "un groupe RTF fermé avant d'être ouvert");
        fuzz::Verifie(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n' || c == '\t',
                      "pas de caractère de contrôle brut dans le RTF");
    }
    fuzz::Verifie(profondeur == 0, "chaque groupe RTF fermé");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    foundation::REP_TEMP = fuzz::Dossier_travail();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const double facteur = (data[0] & 0x7f) / 8.0;
    const bool nc = (data[0] & 0x80) != 0;
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("P2200.LLB");
    if (!platform::Ecrit_fichier_octets(
            chemin, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))))
        return 0;
    labels::Lignes_simplifiees lignes;
    if (labels::Lit_etiquette_simplifiee(chemin, lignes) <= 0) return 0;
    const auto& premiere = lignes.front();
    const qsizetype n = qsizetype(lignes.size());

    // ETQ
    const QStringList etq = Lignes_etq(lignes);
    fuzz::Verifie(etq.size() == n + 2, "une ligne ETQ par ligne d'étiquette");
    for (const QString& l : etq) fuzz::Verifie(Sans_controle(l), "une ligne ETQ entière", l);
    // LIM
    const QStringList lim = Lignes_lim(premiere.code_produit, lignes);
    fuzz::Verifie(lim.size() == n, "une ligne LIM par ligne d'étiquette");
    for (const QString& l : lim) fuzz::Verifie(Sans_controle(l) && l.count(u'|') == 4, "une ligne LIM à 4 champs", l);
    // ALL and KELPO
    for (const Format_balise f : {Format_balise::All, Format_balise::Kelpo}) {
        for (const QString& l : Lignes_format_balise(lignes, premiere.numero_formule, f).lignes) {
            fuzz::Verifie(Sans_controle(l), "une ligne ALL ou KELPO entière", l);
            if (f == Format_balise::All) fuzz::Verifie(l.count(u'|') == 8, "un record 18 à 9 champs", l);
        }
    }
    // ZEFT
    for (const QString& l : Lignes_zeft(lignes).lignes) fuzz::Verifie(Sans_controle(l), "une ligne ZEFT entière", l);

    // The documents: the representatives' and the DOC/RTF destinations'.
    QStringList textes;
    for (const auto& l : lignes)
        textes << labels::Renvoie_texte_ligne_etiquette(l.texte, false, labels::Forme_document::Texte);
    Verifie_rtf(Document_rtf_etiquette(lignes, textes, facteur));
    labels::Document_etiquettes document;
    labels::Ecrit_etiquette_word(document, lignes, true, facteur);
    Verifie_rtf(platform::Octets_windows(labels::Lignes_document_rtf(document)));

    // DMP, ETI and NC: the headers, the text lines, the counts.
    const QDateTime maintenant(QDate(2026, 12, 4), QTime(9, 5, 7));
    Lignes_octets fichier =
        nc ? Entete_fichier_nc(QStringLiteral("22"), premiere.nom_produit, maintenant) +
                 Entete_slabel(premiere, premiere.code_produit, maintenant.date())
           : Entete_dmp(premiere, premiere.code_produit,
                        Code_imprimante_dmp(QStringLiteral("130"), premiere.code_produit, premiere), maintenant);
    const qsizetype entete = fichier.size();
    for (const auto& l : lignes) {
        const QByteArray ligne = labels::Ligne_fichier_etiquette(
            labels::Interprete_ligne_etiquette(l.texte, false),
            {nc, l.taille * facteur, double(l.largeur), QStringLiteral("22"), QStringLiteral("L'ISLE")});
        fuzz::Verifie(ligne.endsWith("\r\n") && Sans_controle(ligne.chopped(2)), "une ligne d'imprimante entière",
                      QString::fromLatin1(ligne));
        if (nc) fuzz::Verifie(ligne.count('"') == 2, "un champ NC entre guillemets", QString::fromLatin1(ligne));
        fichier << ligne.chopped(2);
    }
    for (qsizetype i = 0; i < entete; ++i) {
        fuzz::Verifie(Sans_controle(fichier[i]), "un en-tête entier", QString::fromLatin1(fichier[i]));
        if (nc && fichier[i].contains('"'))
            fuzz::Verifie(fichier[i].count('"') == 2, "un champ d'en-tête NC entre guillemets",
                          QString::fromLatin1(fichier[i]));
    }
    const Lignes_octets relues = Decoupe_lignes_octets(Joint_lignes_octets(fichier));
    fuzz::Verifie(relues.size() == fichier.size(), "le fichier d'imprimante relu ligne pour ligne");
    const Lignes_octets comptees = nc ? Compte_lignes_slabel(relues) : Compte_lignes_dmp(relues);
    fuzz::Verifie(comptees.size() == relues.size(), "les comptes à leur place");
    if (!nc) {
        const Fichier_eti eti = Nettoie_fichier_eti(comptees, false, [](const QString& t) { return t; });
        // Everything but the " WK" and " DMP" lines of the header.
        fuzz::Verifie(eti.nb_lignes == comptees.size() - 2, "une ligne ETI par ligne du fichier DMP");
    }
    return 0;
}
