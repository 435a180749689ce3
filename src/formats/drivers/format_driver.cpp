/*
 * Carries the formulas of one transfer from the RJE file to the factory's file.
 * Transfert_par_ecrivain reads them into formula::formules_lues, lets a writer callback append
 * each one's bytes to a buffer in memory, and writes the target once at the end; the delivered
 * list and the attachment list are filled only after that write succeeded. Refusals and write
 * failures end in a journal line, with a message box outside the unattended mode. The other
 * functions serve the writers: framed pieces of text and numbers, merged duplicate lines, distinct
 * file names within a send.
 */
#include "formats/drivers/format_driver.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>

#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using formula::Type_formule;

void Fixe_fichiers_joints(const QStringList& chemins) {
    fichiers_joints = chemins;
    Nb_fichiers_joints = static_cast<int16_t>(chemins.size());
}

void Note_livree(const Type_formule& formule) { formules_livrees.push_back(formula::Cle_de(formule)); }

// The formula goes into both lists, so a reader of formules_livrees alone still finds it.
void Note_livree(const Type_formule& formule, const QString& fichier) {
    Note_livree(formule);
    fichiers_livres.emplace_back(formula::Cle_de(formule), fichier);
}

bool Lit_formules_transfert(const QString& chemin_rje) {
    // The reader leaves the previous send's formulas in place when it cannot open the file: they
    // must never be written again under this send's name. (Their records are not dropped before:
    // the reader fills them again.)
    if (formula::Decharge_fichier_rje(chemin_rje) > 0) return true;
    formula::formules_lues.clear();
    return false;
}

namespace {

// The result is false in every case, so a caller can return it directly as its own failure.
bool Ecriture_impossible(const QString& cible, const QString& raison) {
    const QString texte = QStringLiteral("Impossible d'écrire le fichier ") + cible +
                          (raison.isEmpty() ? QString() : QStringLiteral(" : ") + raison) + QStringLiteral(" !");
    foundation::Ecrit_journal(texte);
    // A message box waits for an answer, which nobody gives in the unattended mode; the journal
    // has the text either way.
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
        platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

}  // namespace

// The mask object is built again at each call: a writer printing many numbers through one mask
// does better to keep a Masque_nombre and call the other overload.
void Ajoute_nombre_cadre(QByteArray& octets, double valeur, const QString& masque, int largeur) {
    Ajoute_nombre_cadre(octets, valeur, platform::Masque_nombre(masque), largeur);
}

void Ajoute_nombre_cadre(QByteArray& octets, double valeur, const platform::Masque_nombre& masque, int largeur) {
    Troncon_octets(octets, std::max(largeur, 0)).Nombre_cadre(valeur, masque, largeur);
}

// At least 256 bytes are added, so that a run of small pieces does not grow the array each time.
// The resize can move the bytes: Prend_place sets both pointers again, and a pointer obtained
// earlier from Cases no longer holds.
void Troncon_octets::Agrandit(qsizetype n) { Prend_place(p_ - octets_.constData(), std::max(n, qsizetype(256))); }

void Troncon_octets::Nombre_cadre(double valeur, const platform::Masque_nombre& masque, int largeur) {
    // A separator of more than one character: the text framed by its characters.
    if (platform::parametres_regionaux.separateur_decimal.size() != 1)
        return Cadre(platform::Format_nombre(valeur, masque.Texte()), largeur, false);
    // Else one byte a character: the number's bytes, framed by count.
    char tampon[96];
    const char* debut = tampon;
    // The stack buffer serves when the mask's longest result fits in it; otherwise, or when Ecrit
    // gives null, the number goes through `general`, which must live until the final copy because
    // `debut` then points into it.
    const char* fin = masque.Place_max() <= qsizetype(sizeof tampon) ? masque.Ecrit(tampon, valeur) : nullptr;
    QByteArray general;
    if (!fin) {
        masque.Ajoute_windows(general, valeur);
        debut = general.constData();
        fin = debut + general.size();
    }
    // In a width of 8, the 5 bytes of "12.50" get 3 blanks before them, while a number of 10 bytes
    // keeps its first 8. A negative width counts as 0 and writes nothing.
    const qsizetype n = fin - debut, l = std::max(largeur, 0);
    if (n < l) Repete(' ', l - n);
    const qsizetype garde = std::min(n, l);
    std::copy_n(debut, garde, Place(garde));
}

bool Ecrit_fichier_formules(const QString& cible, const QByteArray& contenu, bool ajout) {
    QByteArray tout;
    if (ajout && QFile::exists(cible)) {
        auto avant = platform::Lit_fichier_octets(cible);
        // Going on without the old content would replace the file by the new formulas alone.
        if (!avant) return Ecriture_impossible(cible, QStringLiteral("il ne peut pas être relu pour être complété"));
        tout = std::move(*avant);
        tout += contenu;
    }
    // `tout` is empty when nothing had to be kept, or when the old file and the new bytes are both
    // empty: `contenu` is the whole file in each case.
    if (platform::Remplace_fichier_octets(cible, tout.isEmpty() ? contenu : tout)) return true;
    return Ecriture_impossible(cible, platform::Erreur_ecriture());
}

bool Ecrit_fichier_formules(const QString& cible, const QStringList& lignes, bool ajout) {
    return Ecrit_fichier_formules(cible, platform::Octets_windows(lignes), ajout);
}

Fichier_formules& Fichier_formules::operator<<(const QString& ligne) {
    platform::Ajoute_windows(octets, ligne);
    octets += "\r\n";
    return *this;
}

Fichier_formules& Fichier_formules::operator<<(const QStringList& lignes) {
    for (const QString& l : lignes) *this << l;
    return *this;
}

QStringList Fichier_formules::Lignes() const {
    // Two lines give three pieces, the last one empty; an empty buffer still gives one piece, so
    // there is always one to remove.
    QStringList lignes = platform::Decode_windows(octets).split(QStringLiteral("\r\n"));
    lignes.removeLast();  // after the last CR LF
    return lignes;
}

void Ajoute_cadre(QByteArray& octets, QStringView texte, int largeur, bool a_gauche, char remplissage) {
    Troncon_octets(octets, std::max(largeur, 0)).Cadre(texte, largeur, a_gauche, remplissage);
}

bool Noms_pris::Prend(const QString& nom) {
    const qsizetype avant = plies_.size();
    plies_.insert(nom.toCaseFolded());
    // An unchanged size means the folded name was there already, which one insertion tells without
    // a separate search.
    return plies_.size() != avant;
}

QString Nom_fichier_formule(const Type_formule& formule, const QString& base, const QString& extension,
                            Noms_pris& pris) {
    const QString propre = platform::Nom_fichier_nettoye(base);
    if (!platform::Nom_fichier_acceptable(propre)) {
        Refuse_formule(formule, QStringLiteral("\"") + base + QStringLiteral("\" ne peut pas nommer son fichier !"));
        return {};
    }
    const QString nom = propre + extension;
    // The name is taken only once it is acceptable, and compared with its extension. It stays
    // taken even if the formula is refused later on.
    if (!pris.Prend(nom)) {
        Refuse_formule(formule, QStringLiteral("son fichier ") + nom +
                                    QStringLiteral(" serait celui d'une autre formule de cet envoi !"));
        return {};
    }
    return nom;
}

bool Transfert_par_ecrivain(const QString& chemin_rje, const QString& cible, const Regles_pilote& regles,
                            const Ecrivain_formule& ecrivain) {
    if (!Lit_formules_transfert(chemin_rje)) return false;
    Fichier_formules fichier;
    // When the target is to be replaced, an old file counts as absent, so Nouveau() holds for the
    // first formula.
    fichier.fichier_existant = !regles.supprime_cible && QFile::exists(cible);
    bool toutes = true;
    std::vector<const Type_formule*> ecrites;
    for (auto& formule : formula::formules_lues) {
        const qsizetype avant = fichier.octets.size();
        if (!ecrivain(formule, fichier)) {
            // Lines begun for a refused formula go away; if it was the first, the buffer is empty
            // again and the next formula sees Nouveau() as it would have.
            fichier.octets.truncate(avant);
            toutes = false;
        } else {
            ecrites.push_back(&formule);
        }
    }
    // With every formula refused the old file is left alone. Formulas accepted without adding a
    // byte do not stop here: the target is still written.
    if (fichier.octets.isEmpty() && !toutes) return false;
    if (!Ecrit_fichier_formules(cible, fichier.octets, !regles.supprime_cible)) return false;
    for (const Type_formule* f : ecrites) Note_livree(*f);
    Fixe_fichiers_joints({cible});
    // False can thus come with a file written and attached: formules_livrees tells which formulas
    // are in it.
    return toutes;
}

bool Ajoute_formule(Type_formule& formule, const QString& chemin, const Ecrivain_formule& ecrivain) {
    Fichier_formules fichier;
    fichier.fichier_existant = QFile::exists(chemin);
    // A refusal returns before the file is touched, so a missing file is not created.
    if (!ecrivain(formule, fichier)) return false;
    return platform::Ajoute_octets_entiers(chemin, fichier.octets);
}

void Fusionne_doublons(Type_formule& formule) {
    // One pass, the first line of each code found by its hash: the kept lines close up in their
    // order, each later line of the same code added to its first in the order of the lines. The
    // table sits on the stack: every driver merges every formula of a send, and a formula has at
    // most nb_max_lignes lines, so a slot holds a kept line's number (0: free) and a quarter of
    // the slots at most are taken.
    constexpr size_t places = 512;
    // The first condition guarantees a free slot, without which the search below might not end;
    // the second lets a line number fit in 16 bits.
    static_assert(size_t(formula::nb_max_lignes) * 4 <= places && formula::nb_max_lignes < 65536);
    std::array<uint16_t, places> premieres{};
    auto& l = formule.lignes;
    // Lines are numbered from 1, which leaves 0 to mark a free slot.
    const int nombre = std::clamp(int(formule.nb_lignes), 0, formula::nb_max_lignes);
    int gardees = 0;
    for (int i = 1; i <= nombre; ++i) {
        const QString& code = l[i].code_usine_mp;
        // The mask works as a modulo because `places` is a power of two; the search wraps from
        // slot 511 to 0 and stops on the same code or a free slot.
        size_t k = qHash(QStringView(code)) & (places - 1);
        while (premieres[k] != 0 && l[premieres[k]].code_usine_mp != code) k = (k + 1) & (places - 1);
        if (premieres[k] != 0) {
            auto& premiere = l[premieres[k]];
            premiere.pourcentage += l[i].pourcentage;
            premiere.quantite_batch += l[i].quantite_batch;
            continue;
        }
        premieres[k] = uint16_t(++gardees);
        if (gardees != i) l[gardees] = std::move(l[i]);
    }
    // The lines left behind hold merged or moved-from contents, so they are reset to blank ones.
    for (int k = gardees + 1; k <= nombre; ++k) l[k] = formula::Type_ligne_mp{};
    formule.nb_lignes = int16_t(gardees);
}

bool Est_site(int site) { return platform::Val(factories::usine.CODE_USINE_ORBEN) == site; }

QString Nombre_imprime(double valeur) { return platform::Str(valeur) + QLatin1Char(' '); }

// Gives false so that a writer can refuse with a single return; it only reports, and dropping the
// formula's lines is left to the caller.
bool Refuse_formule(const Type_formule& formule, const QString& raison) {
    const QString texte = QStringLiteral("La formule ") + formule.code_gestion + QStringLiteral(" (") + formule.nom +
                          QStringLiteral(") n'est pas envoyée : ") + raison;
    foundation::Ecrit_journal(texte);
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
    return false;
}

}  // namespace formats
