/*
 * Turns the platform's XML answer into the state, label number and messages that callers decide
 * on, and optionally into label lines. Bytes go through a size limit, then into an in-memory
 * element tree, and from there either to a short reading of the requests or to a full reading that
 * also fills the label. The full reading starts with the short one and goes on only when that
 * succeeds. Problems in the XML or the label number come back as an Illisible answer with a
 * reason, not as exceptions. The last function chains everything, from file to simplified lines,
 * and is the one that consults the formulation system.
 */
#include "label_delivery/label_platform/platform_answer.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <limits>
#include <memory>
#include <optional>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/startup/journal.h"
#include "labels/simplification/simplification.h"
#include "platform/text/format.h"

namespace label_delivery {
namespace {

using Etat = Reponse_plateforme::Etat;

// An element of the answer, kept whole: the readers look at it as a document tree.
struct Noeud {
    QString nom;  // local name, without a namespace prefix
    QXmlStreamAttributes attributs;
    // Joined from every character run directly inside the element; the text of its children stays
    // with them.
    QString texte;  // its own character data
    // Held by pointer so that an element keeps its address when the vector grows: the stack of
    // open elements and the search results keep raw pointers to them. Those pointers die with the
    // root.
    std::vector<std::unique_ptr<Noeud>> enfants;

    // Every element below, in document order, with that name.
    void Descendants(const QString& n, std::vector<const Noeud*>& trouves) const {
        // A match is searched too, so an element nested in another of the same name is also found,
        // after its parent.
        for (const auto& e : enfants) {
            if (e->nom == n) trouves.push_back(e.get());
            e->Descendants(n, trouves);
        }
    }
    std::vector<const Noeud*> Descendants(const QString& n) const {
        std::vector<const Noeud*> trouves;
        Descendants(n, trouves);
        return trouves;
    }
    // Looks at direct children only and gives the first of that name. The null returned when there
    // is none is accepted by Vrai, Texte_de, Nombre_de and Entier_de.
    const Noeud* Enfant(const QString& n) const {
        for (const auto& e : enfants)
            if (e->nom == n) return e.get();
        return nullptr;
    }
    // The text of the element and of everything below it, trimmed.
    QString Texte() const {
        QString t;
        Ajoute_texte(t);
        return t.trimmed();
    }
    // An element's own text comes before that of its children, whatever their order in the
    // document: a<b>x</b>c gives "acx".
    void Ajoute_texte(QString& t) const {
        t += texte;
        for (const auto& e : enfants) e->Ajoute_texte(t);
    }
};

// Deeper than that, an answer is refused: no platform nests its elements so, and the walks below
// are recursive.
constexpr int profondeur_maximale = 200;

// The document's root element; nothing, with `erreur` set, when the bytes are not well-formed XML.
std::unique_ptr<Noeud> Charge_document(const QByteArray& contenu, QString& erreur) {
    if (contenu.trimmed().isEmpty()) {
        erreur = QStringLiteral("le document XML est vide");
        return nullptr;
    }
    QXmlStreamReader x(contenu);
    // A nameless holder above the document's root element. The root element is thus a descendant
    // like the others, and a search from here finds it even when it is itself the LabelRequests
    // sought.
    auto racine = std::make_unique<Noeud>();
    // The elements still open, the innermost last; new elements and text go to the last one.
    std::vector<Noeud*> pile{racine.get()};
    while (!x.atEnd()) {
        switch (x.readNext()) {
            case QXmlStreamReader::StartElement: {
                // The holder counts in the stack, so the 200th nested level is accepted (200
                // entries) and the 201st refused (201 entries).
                if (int(pile.size()) > profondeur_maximale) {
                    erreur = QStringLiteral("ses éléments sont imbriqués sur plus de %1 niveaux (ligne %2)")
                                 .arg(profondeur_maximale)
                                 .arg(x.lineNumber());
                    return nullptr;
                }
                auto n = std::make_unique<Noeud>();
                n->nom = x.name().toString();
                n->attributs = x.attributes();
                // Taken before the move, which leaves n empty.
                Noeud* brut = n.get();
                pile.back()->enfants.push_back(std::move(n));
                pile.push_back(brut);
                break;
            }
            // The reader reports an end only for an element it has opened, so the holder stays at
            // the bottom of the stack.
            case QXmlStreamReader::EndElement: pile.pop_back(); break;
            // Appended, since the reader may deliver one element's text in several pieces.
            case QXmlStreamReader::Characters: pile.back()->texte += x.text(); break;
            default: break;
        }
    }
    // An error also ends the loop above, a document cut short included. The tree is then partial
    // and is dropped whole.
    if (x.hasError()) {
        erreur = QStringLiteral("le document XML est mal formé à la ligne %1, colonne %2")
                     .arg(x.lineNumber())
                     .arg(x.columnNumber() + 1);  // counted from 0 by the reader
        return nullptr;
    }
    if (racine->enfants.empty()) {
        erreur = QStringLiteral("le document XML est vide");
        return nullptr;
    }
    return racine;
}

// A LabelHistoryId: a whole number from 0 to the largest label number.
bool Lit_numero(const QString& texte, int32_t& numero) {
    bool ok = false;
    const qlonglong n = texte.toLongLong(&ok);
    // Read as 64 bits first so that a number too large is refused rather than wrapped: 2147483647
    // passes, 2147483648 does not. Empty text fails the conversion. The output is written only on
    // success.
    if (!ok || n < 0 || n > std::numeric_limits<int32_t>::max()) return false;
    numero = int32_t(n);
    return true;
}

// The requests of an answer: each LabelRequest of each LabelRequests.
std::vector<const Noeud*> Demandes(const Noeud& racine, bool& a_des_demandes) {
    std::vector<const Noeud*> demandes;
    const auto groupes = racine.Descendants(QStringLiteral("LabelRequests"));
    // Tells an answer without any LabelRequests, which is refused, from one whose LabelRequests is
    // empty, which is read with nothing in it.
    a_des_demandes = !groupes.empty();
    for (const Noeud* g : groupes)
        for (const Noeud* d : g->Descendants(QStringLiteral("LabelRequest"))) demandes.push_back(d);
    return demandes;
}

Reponse_plateforme Illisible(const QString& erreur) {
    Reponse_plateforme r;
    r.etat = Etat::Illisible;
    r.erreur = erreur;
    return r;
}

// Looks only at the direct children of each request. With several requests the last LabelHistoryId
// read wins, while messages, formula numbers and paths accumulate. One bad number makes the whole
// answer Illisible, and what was gathered before it is lost.
Reponse_plateforme Lit_demandes(const Noeud& racine) {
    bool a_des_demandes = false;
    const auto demandes = Demandes(racine, a_des_demandes);
    if (!a_des_demandes) return Illisible(QStringLiteral("il ne contient aucun élément LabelRequests"));
    Reponse_plateforme r;
    r.etat = Etat::Lue;
    for (const Noeud* d : demandes) {
        bool message = false;
        for (const auto& enfant : d->enfants) {
            if (enfant->nom == QLatin1String("LabelHistoryId")) {
                const QString texte = enfant->Texte();
                if (!Lit_numero(texte, r.numero_etiquette))
                    return Illisible(QStringLiteral("son numéro d'étiquette LabelHistoryId \"") + texte.left(40) +
                                     QStringLiteral("\" n'est pas un nombre entier positif"));
            } else if (enfant->nom == QLatin1String("ErrorMessage") && !message) {
                // Only the first ErrorMessage of a request is kept; the flag starts again with the
                // next request.
                r.messages_erreur << enfant->Texte();
                message = true;
            } else if (enfant->nom == QLatin1String("ReferenceSpecification")) {
                // The answer's repeat of what was asked. A missing Id still adds an empty entry.
                r.formules_demandees << enfant->attributs.value(QStringLiteral("Id")).toString().trimmed();
            } else if (enfant->nom == QLatin1String("FilePath")) {
                r.chemins_demandes << enfant->Texte();
            }
        }
    }
    return r;
}

std::optional<QByteArray> Lit_octets(const QString& chemin, QString& erreur) {
    QFile f(chemin);
    // Checked before opening, so that an oversized file is refused without being read.
    if (f.size() > taille_maximale_reponse) {
        erreur = QStringLiteral("il dépasse %1 Mo").arg(taille_maximale_reponse / (1024 * 1024));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        erreur = QStringLiteral("il ne peut être ouvert");
        return std::nullopt;
    }
    // The read has its own bound, so a file that grows after the size check cannot bring in more
    // than one byte over the limit.
    return f.read(taille_maximale_reponse + 1);
}

// Only the word "true", in any case, counts; a missing element or a "1" is false.
bool Vrai(const Noeud* n) { return n && n->Texte().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
QString Texte_de(const Noeud* n) { return n ? n->Texte() : QString(); }
double Nombre_de(const Noeud* n) { return n ? platform::Val(n->Texte()) : 0; }
// A number of outside text as an integer of that type: 0 when it does not fit.
template <typename T>
T Entier(double v) {
    // The range is tested before the conversion, because converting a double outside it is
    // undefined. For int16_t, 12.7 gives 12 and 40000 gives 0; a NaN fails both comparisons and
    // gives 0 as well.
    return v >= double(std::numeric_limits<T>::min()) && v <= double(std::numeric_limits<T>::max()) ? T(v) : T(0);
}
int16_t Entier_de(const Noeud* n) { return Entier<int16_t>(Nombre_de(n)); }

}  // namespace

Reponse_plateforme Lit_reponse_plateforme(const QByteArray& contenu) {
    QString erreur;
    const auto racine = Charge_document(contenu, erreur);
    if (!racine) return Illisible(erreur);
    return Lit_demandes(*racine);
}

Reponse_plateforme Lit_fichier_reponse(const QString& chemin) {
    // A file that is not there yields a default answer, not Illisible, so no error text is made up
    // for it.
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) return {};
    QString erreur;
    const auto octets = Lit_octets(chemin, erreur);
    if (!octets) return Illisible(erreur);
    return Lit_reponse_plateforme(*octets);
}

// 0 stands for a missing or unreadable answer as well as for one that carries the number 0;
// callers who must tell them apart need Lit_fichier_reponse.
int32_t Renvoie_id_historique_etiquette(const QString& chemin) {
    const Reponse_plateforme r = Lit_fichier_reponse(chemin);
    return r.etat == Etat::Lue ? r.numero_etiquette : 0;
}

// False does not mean the label is valid: a missing or unreadable answer gives false too, as does
// a refusal worded otherwise.
bool Reponse_etiquette_invalide(const QString& chemin) {
    const Reponse_plateforme r = Lit_fichier_reponse(chemin);
    if (r.etat != Etat::Lue) return false;
    for (const QString& m : r.messages_erreur)
        if (m.contains(QLatin1String("Etiquette invalide"), Qt::CaseInsensitive)) return true;
    return false;
}

Reponse_plateforme Lit_etiquette_reponse(const QByteArray& contenu, Etiquette_reponse& etiquette) {
    // Emptied first, so that a failed reading leaves nothing of a previous label.
    etiquette = {};
    QString erreur;
    const auto racine = Charge_document(contenu, erreur);
    if (!racine) return Illisible(erreur);
    Reponse_plateforme r = Lit_demandes(*racine);
    if (r.etat != Etat::Lue) return r;

    for (const Noeud* groupe : racine->Descendants(QStringLiteral("Specifications")))
        for (const Noeud* s : groupe->Descendants(QStringLiteral("Specification"))) {
            // Each Specification overwrites the one before, so the last one gives the identity
            // carried by every line below.
            etiquette.numero_produit = Texte_de(s->Enfant(QStringLiteral("Id")));
            etiquette.nom_produit = Texte_de(s->Enfant(QStringLiteral("Name")));
            const QString creation = Texte_de(s->Enfant(QStringLiteral("CreatedOn")));
            // Cut by position from a date written year first: "2024-08-01" gives 2024, 08 and 01.
            // Parts that form no calendar date give an invalid QDate.
            etiquette.date_etiquette = QDate(Entier<int16_t>(platform::Val(creation.mid(0, 4))),
                                             Entier<int16_t>(platform::Val(creation.mid(5, 2))),
                                             Entier<int16_t>(platform::Val(creation.mid(8, 2))));
            // Cleared so that a Specification without a language does not keep that of the one
            // before.
            etiquette.langue.clear();
            if (const Noeud* d = s->Enfant(QStringLiteral("Descriptions")))
                if (const auto langues = d->Descendants(QStringLiteral("LanguageDescription")); !langues.empty())
                    etiquette.langue = langues.front()->attributs.value(QStringLiteral("ReceiverId")).toString();
        }

    bool a_des_demandes = false;
    for (const Noeud* demande : Demandes(*racine, a_des_demandes)) {
        // The request's version serves as default; a LabelHistory with its own LabelVersion
        // replaces it.
        const int16_t version_etiquette = Entier_de(demande->Enfant(QStringLiteral("LabelVersion")));
        for (const Noeud* historique : demande->Descendants(QStringLiteral("LabelHistory"))) {
            // What the lines of one LabelHistory have in common; each line starts as a copy, and
            // its fields absent from the answer keep the values found here.
            formula::Type_ligne_etiquette_detaillee identite;
            identite.numero_formule = etiquette.numero_produit;
            identite.nom_produit = etiquette.nom_produit;
            identite.langue = etiquette.langue;
            identite.date_etiquette = etiquette.date_etiquette.startOfDay();
            identite.numero_etiquette = Entier<int32_t>(Nombre_de(historique->Enfant(QStringLiteral("Id"))));
            identite.version_etiquette = version_etiquette;
            if (const Noeud* v = historique->Enfant(QStringLiteral("LabelVersion")))
                identite.version_etiquette = Entier_de(v);
            identite.version_formule = Entier_de(historique->Enfant(QStringLiteral("InternalProductionVersion")));
            identite.version_affichee = Entier_de(historique->Enfant(QStringLiteral("ProductionVersion")));
            for (const Noeud* groupe : historique->Descendants(QStringLiteral("Lines")))
                for (const Noeud* ligne : groupe->Descendants(QStringLiteral("Line"))) {
                    formula::Type_ligne_etiquette_detaillee l = identite;
                    bool gardee = true;
                    for (const auto& c : ligne->enfants) {
                        const QString& n = c->nom;
                        if (n == QLatin1String("LabelSection")) {
                            const QString section = c->attributs.value(QStringLiteral("ReceiverId")).toString();
                            // Lines of this section are left out of the label. The break only
                            // leaves the walk over this line's children; the flag then keeps the
                            // line from being added.
                            if (section.compare(QLatin1String("BLEND"), Qt::CaseInsensitive) == 0) {
                                gardee = false;
                                break;
                            }
                            l.type_section = platform::Val(section);
                        } else if (n == QLatin1String("Text")) {
                            l.texte = c->Texte();
                            // A line whose text holds this marker is dropped whole, whatever its
                            // other fields.
                            if (l.texte.contains(QStringLiteral("§LOT_NR"))) {
                                gardee = false;
                                break;
                            }
                        } else if (n == QLatin1String("Value")) {
                            l.valeur = Nombre_de(c.get());
                        } else if (n == QLatin1String("FontName")) {
                            l.police = c->Texte();
                        } else if (n == QLatin1String("FontSize")) {
                            l.taille = Nombre_de(c.get());
                        } else if (n == QLatin1String("Bold")) {
                            l.gras = Vrai(c.get());
                        } else if (n == QLatin1String("StrikeOut")) {
                            l.barre = Vrai(c.get());
                        } else if (n == QLatin1String("Underline")) {
                            l.souligne = Vrai(c.get());
                        } else if (n == QLatin1String("Italic")) {
                            l.italique = Vrai(c.get());
                        } else if (n == QLatin1String("Alignment")) {
                            l.alignement = Entier_de(c.get());
                        } else if (n == QLatin1String("TrimBlanks")) {
                            l.supprime_blancs = Vrai(c.get());
                        } else if (n == QLatin1String("SameLine")) {
                            l.meme_ligne = Vrai(c.get());
                        } else if (n == QLatin1String("Concatenate")) {
                            l.concatenation = Vrai(c.get());
                        } else if (n == QLatin1String("Width")) {
                            l.largeur = Nombre_de(c.get());
                        } else if (n == QLatin1String("Tag")) {
                            l.balise = c->Texte();
                        } else if (n == QLatin1String("Unit")) {
                            l.unite = c->Texte();
                        } else if (n == QLatin1String("Decimals")) {
                            l.virgule = Entier_de(c.get());
                        } else if (n == QLatin1String("Separator")) {
                            l.separateur = c->Texte();
                        }
                    }
                    if (gardee) etiquette.lignes.push_back(l);
                }
        }
    }
    return r;
}

// Takes what stands between the first and second "_" of the file name, following
// site_labelcode[_labelversion].xml: "out/266_12345_2.xml" and "out/266_12345.xml" both give
// "12345". Folders must be separated by "/", and the last four characters are removed without
// checking that they are ".xml". Empty when the name has no "_".
QString Code_gestion_du_nom_reponse(const QString& chemin) {
    QString nom = chemin.mid(chemin.lastIndexOf(QLatin1Char('/')) + 1);
    nom.chop(4);
    const qsizetype premier = nom.indexOf(QLatin1Char('_'));
    if (premier < 0) return {};
    nom = nom.mid(premier + 1);
    const qsizetype suivant = nom.indexOf(QLatin1Char('_'));
    return suivant < 0 ? nom : nom.left(suivant);
}

int Lit_reponse_KELPO(const QString& chemin, std::vector<formula::Type_ligne_etiquette_simplifiee>& lignes,
                      bool code_du_nom) {
    // Emptied before any check, so each early return of 0 leaves the caller with no lines.
    lignes.clear();
    if (!QFileInfo(chemin).isFile()) return 0;
    QString erreur;
    const auto octets = Lit_octets(chemin, erreur);
    if (!octets) return 0;
    Etiquette_reponse etiquette;
    const Reponse_plateforme r = Lit_etiquette_reponse(*octets, etiquette);
    if (r.etat != Etat::Lue) {
        foundation::Ecrit_journal(QStringLiteral("Réponse illisible ") + chemin + QStringLiteral(" : ") + r.erreur);
        return 0;
    }
    const QString code = code_du_nom ? Code_gestion_du_nom_reponse(chemin) : QString();
    QString nom = etiquette.nom_produit;
    // A supplemented formula's name in the formulation system takes precedence over the answer's.
    // The answer's name stays when there is no code, no table configured or no row found. The
    // table name is joined to the text because SQL cannot bind it; the code is bound.
    if (!code.isEmpty() && !factories::table_form_suppl.isEmpty())
        if (auto s =
                formula::Lit_formulation(QStringLiteral("Select NOM_FORMULE_SUPPLEMENTEE from ") +
                                             factories::table_form_suppl + QStringLiteral(" where CODE_GESCOM = ?"),
                                         {code});
            s && !s->Fin())
            nom = formula::Texte(s->Valeur(0));
    // Written on every line before simplification; without code_du_nom the product code becomes
    // empty.
    for (auto& l : etiquette.lignes) {
        l.nom_produit = nom;
        l.code_produit = code;
    }
    // The count is 16 bits: without the cap, 40000 lines would become -25536.
    int16_t nb = int16_t(std::min<size_t>(etiquette.lignes.size(), 32767));
    return labels::Simplifie_etiquette(etiquette.lignes, nb, lignes, code, 0, QString(), nom);
}

}  // namespace label_delivery
