/*
 * Reads a DMP printer file into products and writes them out as label files. The bytes are decoded
 * and cut into lines, then one index walks the blocks: product line, a second header line, count,
 * text lines. Parsing finishes before anything is written, so a malformed block stops the whole
 * conversion. Writing then takes one of two paths: a single named file for all the products, or a
 * file per product with a note of where its text came from.
 */
#include "labels/dmp_import/dmp_import.h"

#include <algorithm>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "labels/label_file/label_identity.h"
#include "labels/scales/label_scales.h"
#include "platform/system/file_identity.h"
#include "platform/system/file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace labels {

namespace {

// The text line of a DMP block: the printer font code in its first five characters, the text
// from the seventh.
constexpr qsizetype largeur_code_police = 5;
// In "    9,TEXT" the code is "    9", the comma at index 5 is passed over and the text starts at
// index 6.
constexpr qsizetype debut_texte = 6;

Type_ligne_etiquette_simplifiee Ligne_dmp(const QString& ligne, int32_t numero, const QString& nom,
                                          const QString& code) {
    Type_ligne_etiquette_simplifiee l;
    l.numero_etiquette = numero;
    l.nom_produit = nom;
    l.code_produit = code;
    l.texte = ligne.mid(debut_texte);
    l.police = QStringLiteral("Arial");
    // A code that is not a number reads as 0 and so gets the plain 10 points; a line shorter than
    // seven characters gives an empty text.
    const int police = ligne.left(largeur_code_police).trimmed().toInt();
    l.taille = police == 9 ? 16 : police == 4 ? 12 : 10;
    l.gras = police == 9 || police == 4;
    l.largeur = 160;
    l.alignement = 1;
    return l;
}

}  // namespace

Lecture_dmp Lit_produits_dmp(const QByteArray& contenu, bool korlu2) {
    Lecture_dmp r;
    QStringList lignes = platform::Decode_oem(contenu).split(QLatin1Char('\n'));
    for (QString& l : lignes)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // A final line break leaves one empty item after the split, which would otherwise be read as
    // the start of another product.
    if (!lignes.isEmpty() && lignes.back().isEmpty()) lignes.removeLast();
    qsizetype i = 2;  // the first block's time and date lines
    const auto coupe = [&](const QString& code) {
        r.produits.clear();
        r.erreur = QStringLiteral("il s'arrête au milieu du produit ") + code;
        return r;
    };
    while (i < lignes.size()) {
        QString produit = lignes[i++];
        if (produit.startsWith(QLatin1String(" WK"))) {
            // After a " WK" line, one line is passed over and the next is the product line; both
            // must exist before they are indexed.
            if (i + 1 >= lignes.size()) return coupe(QString());
            produit = lignes[i + 1];
            i += 2;
        }
        const formula::Type_champs_ligne champs = formula::Decoupe_ligne_rje(produit, true);
        QString code = champs.champs[1].trimmed();
        const QString nom = champs.champs[2];
        if (i >= lignes.size()) return coupe(code);
        // Only the code is replaced here: the name and the label number still come from the
        // product line.
        if (korlu2) code = formula::Decoupe_ligne_rje(lignes[i], true).champs[11].trimmed();
        ++i;
        if (i >= lignes.size()) return coupe(code);
        const QString compte = platform::Trim(lignes[i++]);
        bool nombre = false;
        // The last character of the count line is dropped before reading, so "12," gives 12 while
        // a bare "12" would give 1. An empty line fails as not a number.
        const int n = compte.left(compte.size() - 1).toInt(&nombre);
        if (!nombre || n < 0) {
            r.produits.clear();
            r.erreur = QStringLiteral("le nombre de lignes du produit ") + code + QStringLiteral(" est illisible (") +
                       compte + QLatin1Char(')');
            return r;
        }
        if (code.isEmpty()) {
            r.produits.clear();
            r.erreur = QStringLiteral("un produit n'a pas de code");
            return r;
        }
        // Checked against the lines left, so the loop below cannot run past the end of the file.
        if (n > lignes.size() - i) return coupe(code);
        Produit_dmp p{code, {}};
        const double valeur = platform::Val(champs.champs[1]);
        // Clamped before the cast, since converting a double outside the int32_t range is
        // undefined; an infinite or NaN value becomes 0.
        const int32_t numero = std::isfinite(valeur) ? int32_t(std::clamp(valeur, -2147483648.0, 2147483647.0)) : 0;
        for (int k = 0; k < n; ++k) p.lignes.push_back(Ligne_dmp(lignes[i++], numero, nom, code));
        r.produits.push_back(std::move(p));
    }
    return r;
}

bool Convertit_dmp_en_llb(const QString& chemin_dmp, const QString& cible, QStringList* codes) {
    const QString dossier = platform::Avec_separateur_final(foundation::REP_TEMP);
    // Logs and shows the reason, then returns false, so that each failure below is a single
    // return.
    const auto refuse = [&](const QString& raison) {
        const QString message = QStringLiteral("Le fichier d'étiquettes ") + chemin_dmp +
                                QStringLiteral(" ne peut être converti : ") + raison +
                                QStringLiteral(". Aucune étiquette n'en est tirée !");
        foundation::Ecrit_journal(message);
        platform::MsgBox(message, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    };
    // Its texts are taken as the file is read: each label file says so, and that it came from it
    // as it is now.
    Origine_etiquette origine;
    // Taken before the read, so the time noted is not later than the moment the text was read.
    origine.prise = Heure_dates_envoi();
    const auto contenu = platform::Lit_fichier_octets(chemin_dmp);
    if (!contenu) return refuse(QStringLiteral("il ne peut être lu"));
    origine.source = chemin_dmp;
    // Computed from the very bytes parsed below, not from a second read, so it matches the text of
    // the labels even if the file changes meanwhile.
    origine.empreinte_source = QString::fromLatin1(platform::Empreinte_sha256(*contenu));
    const Lecture_dmp lecture =
        Lit_produits_dmp(*contenu, platform::Trim(factories::usine.NOM_USINE) == QLatin1String("KORLU2"));
    if (!lecture.erreur.isEmpty()) return refuse(lecture.erreur);
    // A product without text lines gives no label.
    std::vector<Produit_dmp> produits;
    for (const Produit_dmp& p : lecture.produits)
        if (!p.lignes.empty()) produits.push_back(p);
    // The codes are appended before any file is written, so they count only when the function
    // returns true; what the list already held stays.
    if (codes)
        for (const Produit_dmp& p : produits) *codes << p.code;

    if (!cible.trimmed().isEmpty()) {
        const QString nom = platform::Nom_fichier_nettoye(cible.trimmed());
        QStringList tout;
        // All the products go into one list in file order and are written in one go.
        for (const Produit_dmp& p : produits) tout << Lignes_fichier_llb(p.lignes, {});
        if (!platform::Remplace_fichier_de_travail(dossier + nom, platform::Octets_windows(tout)))
            return refuse(QStringLiteral("écriture impossible"));
        return true;
    }
    QStringList ecrits;
    for (const Produit_dmp& p : produits) {
        const QString chemin = Chemin_fichier_llb(dossier, platform::Nom_fichier_nettoye(p.code), {});
        if (!platform::Remplace_fichier_de_travail(chemin, platform::Octets_windows(Lignes_fichier_llb(p.lignes, {}))))
            return refuse(QStringLiteral("écriture impossible du produit ") + p.code);
        // Without the note, its label would not say when its text was taken
        // (Retire_etiquette_non_notee): no label is drawn from the file, as said.
        if (!Note_code_etiquette(chemin, p.code, origine) && Retire_etiquette_non_notee(chemin)) {
            // The files this call made for earlier products are erased too, so the refusal covers
            // the whole DMP file. One that cannot be erased is only logged.
            for (const QString& ecrit : ecrits)
                if (!platform::Efface_fichier(ecrit))
                    foundation::Ecrit_journal(QStringLiteral("Fichier non supprimé : ") + ecrit);
            return refuse(QStringLiteral("le dossier de travail ne peut pas noter quand le texte du produit ") +
                          p.code + QStringLiteral(" a été lu (le disque est peut-être plein)"));
        }
        ecrits << chemin;
    }
    return true;
}

}  // namespace labels
