/*
 * Exchanges label requests and answers with the label platform through XML files in shared
 * folders. A request document is built in memory, written to one working file, then copied to the
 * platform's folder and to a monthly trace folder, or to a local fallback when the request folder
 * is missing. The answer is polled for, checked against the request that was made and set aside if
 * it belongs to another; a calculated label is read back and simplified into its files. A database
 * table keeps the supplemented requests still waiting, keyed by site, label code and label
 * version.
 */
#include "label_delivery/label_platform/exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QXmlStreamWriter>
#include <algorithm>

#include "formula/formulation/formulation_query.h"
#include "formula/labels/stored_labels.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "label_delivery/label_platform/platform_answer.h"
#include "labels/simplification/simplification.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace label_delivery {
namespace {

// The result ends with "/", which lets callers append a file name directly.
QString Dossier(const QString& tavlin, const char* nom) {
    return platform::Avec_separateur_final(tavlin) + QLatin1String(nom) + QLatin1Char('/');
}

// A name part from the formulation base or the caller, made safe for a file name on the share: a
// folder separator, a character Windows refuses in a name, or a control character becomes "_",
// so that a code never names another folder nor a file the share cannot hold.
QString Partie_de_nom(const QString& texte) {
    QString t = texte;
    for (QChar& c : t)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    return t;
}

// A text as XML 1.0 can carry it: the characters it has no place for (control characters other
// than TAB, LF and CR, unpaired surrogates, U+FFFE and U+FFFF) become blanks.
QString Texte_xml(const QString& texte) {
    // One blank replaces one code unit, so the length does not change. Replacing in place cannot
    // break a valid pair, since only units without their partner are touched: of two high
    // surrogates before a low one, the first becomes a blank and the second keeps its partner.
    QString t = texte;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        const bool controle = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        bool seul = false;
        if (QChar::isHighSurrogate(c))
            seul = i + 1 >= t.size() || !t.at(i + 1).isLowSurrogate();
        else if (QChar::isLowSurrogate(c))
            seul = i == 0 || !t.at(i - 1).isHighSurrogate();
        if (controle || seul || c == 0xFFFE || c == 0xFFFF) t[i] = QLatin1Char(' ');
    }
    return t;
}

// The documents are written with their declaration as the platform has always received it, then
// the elements without indentation.
class Document {
public:
    // Opens the three enclosing elements that both kinds of request share; they stay open until
    // Termine, so a builder closes only what it opened itself.
    explicit Document(const char* declaration) : declaration(declaration), x(&octets) {
        x.writeStartElement(QStringLiteral("OrbenDocument"));
        x.writeStartElement(QStringLiteral("LabelRequests"));
        x.writeStartElement(QStringLiteral("LabelRequest"));
    }
    void Debut(const char* nom) { x.writeStartElement(QLatin1String(nom)); }
    void Fin() { x.writeEndElement(); }
    // Must follow Debut directly: once a text or a child element is written the start tag is
    // closed, and the writer can no longer add an attribute.
    void Attribut(const char* nom, const QString& valeur) { x.writeAttribute(QLatin1String(nom), Texte_xml(valeur)); }
    void Texte(const QString& texte) { x.writeCharacters(Texte_xml(texte)); }
    void Element(const char* nom, const QString& texte) { x.writeTextElement(QLatin1String(nom), Texte_xml(texte)); }
    // An element with one attribute and an optional text.
    void Element_attribut(const char* nom, const char* attribut, const QString& valeur, const QString& texte = {}) {
        // Without a text the start tag is still open at Fin, so the writer closes it as an
        // empty-element tag, which writing an empty text would prevent.
        Debut(nom);
        Attribut(attribut, valeur);
        if (!texte.isEmpty()) Texte(texte);
        Fin();
    }
    void Argument(const char* code, const QString& valeur) {
        Debut("Argument");
        Element("Code", QLatin1String(code));
        Element("Value", valeur);
        Fin();
    }
    // To be called once, as the last step: writeEndDocument closes every element still open, the
    // three from the constructor included.
    QByteArray Termine() {
        x.writeEndDocument();  // ends with its own "\n", replaced by CR LF
        if (octets.endsWith('\n')) octets.chop(1);
        return declaration + "\r\n" + octets + "\r\n";
    }

private:
    // The writer owns its byte array from the start: the declaration is put before it at the end.
    QByteArray declaration;
    // Must stay declared before `x`: members are built in declaration order, and the writer
    // receives this array's address in its constructor.
    QByteArray octets;
    QXmlStreamWriter x;
};

// A table name cannot be a bound parameter, so the queries below join it into their text; their
// variable values are bound.
const QString& Table_attente() { return foundation::tables_maker::etiq_suppl_attente; }

// Used for the fields of a waiting request that may be unset, so that an empty one is passed as no
// value rather than as an empty string.
QVariant Texte_ou_nul(const QString& texte) { return texte.isEmpty() ? QVariant() : QVariant(texte); }

}  // namespace

// For the Toskar site the answers come from a fixed folder outside `tavlin`, unlike those of
// supplemented requests, which stay under it.
Dossiers_echange Dossiers_demande_formule(const QString& tavlin, const QString& site) {
    if (site.trimmed() == site_toskar) return {Dossier(tavlin, "in_toskar"), dossier_reponses_toskar};
    return {Dossier(tavlin, "in"), Dossier(tavlin, "out")};
}

Dossiers_echange Dossiers_demande_supplementee(const QString& tavlin, const QString& site) {
    if (site.trimmed() == site_toskar) return {Dossier(tavlin, "in_toskar"), Dossier(tavlin, "out_toskar")};
    return {Dossier(tavlin, "in"), Dossier(tavlin, "out")};
}

QString Nom_dossier_mois(const QDate& jour) {
    return foundation::Formate_majuscule_initiale(foundation::Renvoie_nom_mois(int16_t(jour.month()))) +
           QString::number(jour.year());
}

// Depends on today's date, so two calls on either side of a month's end give different folders;
// Depose_demande asks once and keeps the result.
QString Dossier_trace(const QString& dossier_demandes) {
    return dossier_demandes + QStringLiteral("trace/") + Nom_dossier_mois(platform::Aujourdhui()) + QLatin1Char('/');
}

QString Dossier_repli() { return foundation::REP_TEMP + QStringLiteral("in/"); }

// One fixed path for every request: each new document replaces the last, so a request must be
// deposited before the next one is written.
QString Chemin_demande_travail() { return foundation::REP_TEMP + QStringLiteral("ETIQ.XML"); }

// Site "S1", formula "12/3" and version 4 give "S1_12_3_4.xml". The extension is added after the
// cleaning.
QString Nom_echange_formule(const QString& site, const QString& formule, int32_t version) {
    return Partie_de_nom(site + QLatin1Char('_') + formule + QLatin1Char('_') + QString::number(version)) +
           QStringLiteral(".xml");
}

// Version 0 stands for no version and is left out: "S1_AB.xml", against "S1_AB_2.xml" for version
// 2.
QString Nom_echange_supplementee(const QString& site, const QString& code_etiquette, int32_t version_etiquette) {
    QString nom = site + QLatin1Char('_') + code_etiquette;
    if (version_etiquette != 0) nom += QLatin1Char('_') + QString::number(version_etiquette);
    return Partie_de_nom(nom) + QStringLiteral(".xml");
}

// Ten decimals at most, with a point whatever the locale. 0.5 is first "0.5000000000", then "0.5";
// 100 becomes "100." and then "100", because the removal of zeros stops at the point. A tiny
// negative value such as -1e-12 is reduced to "-0", hence the last test.
QString Nombre_simple(double valeur) {
    QString t = QString::number(valeur, 'f', 10);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// Builds the request for a plain formula. Toskar gets the external code, the description, the
// article code and an XML answer; the other sites are identified by the formula code alone and get
// the "txt_brelox" format. Elements are written in the order of the calls, so moving a line
// changes the document the platform receives.
QByteArray Document_demande_formule(const Demande_formule& d) {
    const bool toskar = d.site.trimmed() == site_toskar;
    // The blank before "=" is allowed by XML; the supplemented request's declaration has none.
    Document x(R"(<?xml version="1.0" encoding ="UTF-8"?>)");
    x.Debut("ReferenceSpecification");
    x.Attribut("Id", d.formule);
    if (toskar) {
        // Both attributes come before the description, which closes the start tag.
        x.Attribut("ReceiverId", d.code_externe);
        x.Texte(d.description);
    }
    x.Fin();
    x.Element("LabelVersion", QString::number(d.version));
    x.Element_attribut("Language", "Id", QStringLiteral("FR"));
    x.Element("MustRecalculate", QStringLiteral("true"));
    x.Element("MustSave", QStringLiteral("true"));
    if (toskar) {
        x.Element_attribut("System", "ReceiverId", site_toskar);
        x.Element("CommercialArticleCode", d.code_article);
    }
    x.Element("Print", QStringLiteral("false"));
    x.Element("Country", QStringLiteral("FR"));
    // The platform's answer may quote this path back; Reponse_etrangere then compares its file
    // name with that of the request.
    x.Element("FilePath", d.chemin_reponse);
    x.Element("GenerateLabelFile", QStringLiteral("true"));
    x.Element("LabelFileCode", toskar ? QStringLiteral("XML") : QStringLiteral("txt_brelox"));
    x.Debut("Specifications");
    x.Debut("Specification");
    // The inner element only identifies the formula and is closed at once; its version and
    // percentage belong to the outer one.
    x.Debut("Specification");
    x.Attribut("Id", d.formule);
    // Outside Toskar the attribute is still written, with an empty value, whereas on
    // ReferenceSpecification it is absent.
    x.Attribut("ReceiverId", toskar ? d.code_externe : QString());
    x.Fin();
    x.Element("ProductionVersion", QString::number(d.version_production));
    x.Element("Percentage", QStringLiteral("100"));
    x.Fin();
    x.Fin();
    x.Debut("Arguments");
    if (toskar) {
        x.Argument("DESCR", d.description);
        x.Argument("NR", d.code_article);
    } else {
        x.Argument("DESCR", d.formule);
    }
    x.Fin();
    return x.Termine();
}

// Builds the request for a supplemented formula: the base, then the raw materials added to it with
// their percentages, then the product's name and code as arguments. Its elements do not follow the
// same order as those of Document_demande_formule, so the two cannot simply be merged.
QByteArray Document_demande_supplementee(const Demande_supplementee& d) {
    const bool toskar = d.site.trimmed() == site_toskar;
    Document x(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    x.Debut("ReferenceSpecification");
    x.Attribut("Id", d.base);
    if (toskar) x.Attribut("ReceiverId", d.code_externe);
    if (!d.description.isEmpty()) x.Texte(d.description);
    x.Fin();
    x.Element_attribut("Language", "Id", QStringLiteral("FR"));
    x.Element("MustRecalculate", QStringLiteral("true"));
    if (toskar) {
        x.Element_attribut("System", "ReceiverId", site_toskar);
        x.Element("CommercialArticleCode", d.code_article);
    }
    // The version element carries the text of `designateur`, not a number, and is absent when the
    // request has no label version.
    if (d.avec_version_etiquette) x.Element("LabelVersion", d.designateur);
    x.Element("GenerateLabelFile", QStringLiteral("true"));
    x.Element("LabelFileCode", toskar ? QStringLiteral("XML") : QStringLiteral("txt_brelox"));
    x.Element("MustSave", QStringLiteral("true"));
    x.Element("Print", QStringLiteral("false"));
    x.Element("Country", QStringLiteral("FR"));
    x.Element("FilePath", d.chemin_reponse);
    x.Debut("RawMaterials");
    // The percentage is already text here and is written as given; without materials, RawMaterials
    // remains as an empty element.
    for (const Matiere_demande& m : d.matieres) {
        x.Debut("RawMaterial");
        x.Element_attribut("RawMaterial", "Id", m.code, m.nom);
        x.Element("Percentage", m.pourcentage);
        x.Fin();
    }
    x.Fin();
    x.Debut("Specifications");
    x.Debut("Specification");
    // Toskar knows the product by its external code, the other sites by the base's code.
    x.Element_attribut("Specification", "Id", toskar ? d.code_externe : d.base, d.description);
    x.Element("ProductionVersion", QString::number(d.version_affichee));
    x.Element("InternalProductionVersion", QString::number(d.version_interne));
    x.Element("Percentage", QStringLiteral("100.000"));
    x.Fin();
    x.Fin();
    x.Debut("Arguments");
    x.Argument("DESCR", d.nom_produit);
    x.Argument("NR", toskar ? d.code_article : d.code_etiquette);
    x.Fin();
    return x.Termine();
}

// After false the caller must not go on to Depose_demande, which would copy whatever the working
// file then holds, possibly an earlier request.
bool Ecrit_demande_travail(const QByteArray& document) {
    const QString chemin = Chemin_demande_travail();
    if (platform::Ecrit_fichier_octets(chemin, document)) return true;
    platform::MsgBox_silencieux(QStringLiteral("La demande d'étiquette ne peut être écrite dans ") + chemin +
                                    QStringLiteral(" : rien n'est envoyé à la plateforme d'étiquettes."),
                                platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

// Copies the working file to the platform and tells where it went: Plateforme when it is in the
// request folder, Repli when only the local folder has it, Echec when neither does.
// Ecrit_demande_travail must have succeeded just before. The user is told of each outcome except
// success, so callers need not show a second message.
Depot Depose_demande(const QString& dossier_demandes, const QString& nom, const QString& nom_trace) {
    const QString travail = Chemin_demande_travail();
    // Nothing is made under a request folder that is not there: it may be a share that is not
    // mounted, whose empty mount point the platform never reads.
    if (QFileInfo(dossier_demandes).isDir()) {
        const QString trace = Dossier_trace(dossier_demandes);
        // The trace is made from the working file, not from the deposited one, which the platform
        // may already have taken. A failed trace is only journaled: it does not hold back the
        // request.
        if (!foundation::Cree_repertoire(trace) || !foundation::Copie_fichier(travail, trace + nom_trace, true))
            foundation::Ecrit_journal(QStringLiteral("Copie de trace impossible : ") + trace + nom_trace);
        if (foundation::Copie_fichier(travail, dossier_demandes + nom, true)) return Depot::Plateforme;
        platform::MsgBox_silencieux(QStringLiteral("La demande d'étiquette ") + nom +
                                        QStringLiteral(" ne peut être déposée dans ") + dossier_demandes +
                                        QStringLiteral(" : la plateforme d'étiquettes ne la recevra pas."),
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
        // The fallback is for a missing request folder only; when the folder exists but refuses
        // the copy, nothing is kept there.
        return Depot::Echec;
    }
    const QString repli = Dossier_repli();
    if (foundation::Cree_repertoire(repli) && foundation::Copie_fichier(travail, repli + nom, true)) {
        const QString texte = QStringLiteral("Le dossier des demandes de la plateforme d'étiquettes ") +
                              dossier_demandes + QStringLiteral(" est introuvable : la demande ") + nom +
                              QStringLiteral(" est restée dans ") + repli +
                              QStringLiteral(", la plateforme ne la verra pas. Contrôlez le chemin TAVLIN de l'usine.");
        foundation::Ecrit_journal(texte);
        platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
        return Depot::Repli;
    }
    const QString texte = QStringLiteral("Le dossier des demandes de la plateforme d'étiquettes ") + dossier_demandes +
                          QStringLiteral(" est introuvable et la demande ") + nom +
                          QStringLiteral(" ne peut être gardée dans ") + repli + QStringLiteral(" : elle est perdue.");
    foundation::Ecrit_journal(texte);
    platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    return Depot::Echec;
}

// Polls about every 100 ms until the answer can be read whole or the time is up. The file is
// tested before the clock, so a delay of zero or less still looks once.
bool Attend_reponse(const QString& chemin, int secondes) {
    constexpr int intervalle_ms = 100;
    QElapsedTimer ecoule;
    ecoule.start();
    // Widened before the multiplication: in 32 bits, a delay above 2,147,483 seconds would
    // overflow.
    const qint64 limite_ms = qint64(std::max(secondes, 0)) * 1000;
    for (;;) {
        // A file that is there but does not yet read as Lue, for instance one still being written,
        // keeps the wait going.
        if (Lit_fichier_reponse(chemin).etat == Reponse_plateforme::Etat::Lue) return true;
        // At the limit true means only that a file is there, perhaps unreadable; the caller must
        // still look at the state of the answer it reads.
        if (ecoule.elapsed() >= limite_ms) return QFileInfo(chemin).isFile();
        // The windows are drawn again meanwhile; a click waits for the end of the wait, so that
        // nothing the user starts runs in the middle of a send.
        if (QCoreApplication::instance()) {
            QEventLoop boucle;
            // Ends the local loop after one interval; without it `exec` would have nothing to make
            // it return.
            QTimer::singleShot(intervalle_ms, &boucle, &QEventLoop::quit);
            boucle.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            // Without an application object there is no event loop to run, so the thread just
            // sleeps.
            QThread::msleep(intervalle_ms);
        }
    }
}

// Reads the label the platform has calculated and simplifies it once for each base name. `code`
// and `nom` are taken by value because the read for a product receives their addresses and may
// replace them. The label's lines come back through the globals of `formula`, so no other label
// may be read between that call and the loop.
bool Ecrit_etiquette_calculee(int32_t numero, const QStringList& noms_base, bool du_produit, QString code, QString nom,
                              const QString& codes_mineraux) {
    // A name left empty (a management code known nowhere) would write no file, and one that begins
    // with "+" has lost its base: every base with that supplementation would share its file.
    const bool sans_nom = noms_base.isEmpty() || std::any_of(noms_base.begin(), noms_base.end(), [](const QString& n) {
                              return n.trimmed().isEmpty() || n.trimmed().startsWith(QLatin1Char('+'));
                          });
    // One bad name stops the whole call before the label is read, so there is no file for the good
    // names either.
    if (sans_nom) {
        platform::MsgBox_silencieux(QStringLiteral("L'étiquette ") + QString::number(numero) +
                                        QStringLiteral(" calculée par la plateforme n'a pas de nom de fichier (code de "
                                                       "gestion inconnu) : rien n'est enregistré."),
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    if (du_produit)
        formula::Lit_etiquette_ORBEN(numero, &code, nullptr, &nom);
    else
        formula::Lit_etiquette_ORBEN(numero);
    // The read's result is judged by the global line count, which it leaves behind.
    if (formula::nb_lignes_etiquette <= 0) {
        platform::MsgBox_silencieux(QStringLiteral("L'étiquette ") + QString::number(numero) +
                                        QStringLiteral(" calculée par la plateforme est introuvable dans ORBEN : "
                                                       "rien n'est enregistré."),
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    for (const QString& nom_base : noms_base) {
        // The simplification fills the label's placeholders in place: each file starts from the
        // label as read.
        labels::Lignes_detaillees lignes = formula::lignes_etiquette;
        // The count is copied afresh with the lines, for the same reason.
        int16_t nb = formula::nb_lignes_etiquette;
        labels::Lignes_simplifiees resultat;
        const int ecrites =
            du_produit ? labels::Simplifie_etiquette(lignes, nb, resultat, nom_base, 0, code, nom, codes_mineraux)
                       : labels::Simplifie_etiquette(lignes, nb, resultat, nom_base);
        // Stops at the first base that yields nothing, without a message; files made for earlier
        // bases are not removed.
        if (ecrites == 0) return false;
    }
    return true;
}

// Returns why the answer does not belong to this request, or an empty text when nothing
// contradicts it. Formulas and paths the answer does not quote are not checked. The label's own
// formula is looked up last, only when the answer's contents raised no objection.
QString Reponse_etrangere(const Reponse_plateforme& r, const QString& formule, const QString& nom) {
    for (const QString& f : r.formules_demandees)
        if (f != formule.trimmed())
            return QStringLiteral("elle répond pour la formule ") + f.left(40) +
                   QStringLiteral(", pas pour la formule ") + formule;
    // The request's FilePath names its answer with a folder of the platform's, "\" or "/".
    for (const QString& c : r.chemins_demandes) {
        // With no separator both searches give -1, so the cut starts at 0 and keeps the whole
        // name; "C:\out\S1_AB.xml" gives "S1_AB.xml".
        const QString fichier = c.mid(std::max(c.lastIndexOf(QLatin1Char('\\')), c.lastIndexOf(QLatin1Char('/'))) + 1);
        if (fichier.compare(nom, Qt::CaseInsensitive) != 0)
            return QStringLiteral("elle répond à la demande ") + fichier.left(80) +
                   QStringLiteral(", pas à la demande ") + nom;
    }
    const QString formule_etiquette = formula::Renvoie_formule_etiquette(r.numero_etiquette).trimmed();
    // An empty formula means the label's owner is not known, which is not taken as a mismatch.
    if (!formule_etiquette.isEmpty() && formule_etiquette != formule.trimmed())
        return QStringLiteral("son étiquette ") + QString::number(r.numero_etiquette) +
               QStringLiteral(" est celle de la formule ") + formule_etiquette +
               QStringLiteral(", pas de la formule ") + formule;
    return {};
}

// `dossier` must end with a separator, since the new name is appended directly: "S1_AB.xml" is
// kept as "refusee_S1_AB.xml".
void Ecarte_reponse_etrangere(const QString& reponse, const QString& dossier, const QString& raison) {
    const QString rangee = dossier + QStringLiteral("refusee_") + QFileInfo(reponse).fileName();
    // The order matters: the answer is erased only once its copy exists. If a step fails, the
    // journal names no new place.
    const bool deplacee = foundation::Cree_repertoire(dossier) && foundation::Copie_fichier(reponse, rangee, true) &&
                          platform::Efface_fichier(reponse);
    foundation::Ecrit_journal(QStringLiteral("Réponse ") + reponse + QStringLiteral(" refusée : ") + raison +
                              QStringLiteral(". Rien n'est enregistré, la demande reste en attente") +
                              (deplacee ? QStringLiteral(" ; la réponse est rangée sous ") + rangee : QString()) +
                              QLatin1Char('.'));
}

// False means either that no row matches or that the query failed, so it does not prove that no
// request is waiting.
bool Existe_attente(const QString& site, const QString& code_etiquette, int32_t version_etiquette) {
    auto r = formula::Lit_formulation(QStringLiteral("Select * from ") + Table_attente() +
                                          QStringLiteral(" where Code_usine = ? and Code_etiquette = ? and "
                                                         "Version_etiquette = ?"),
                                      {formula::Site_lie(site), code_etiquette, version_etiquette});
    const bool existe = r && !r->Fin();
    if (r) r->Ferme();
    return existe;
}

// The date goes as text, and its two masks must agree: months are MM in Qt and mm in the SQL,
// minutes mm and mi. The eight bound values follow the order of the question marks; the mineral,
// order and line columns are fixed at 0. A failed query and a row count other than 1 both end in
// the journal, and the caller is not told.
void Inscrit_attente(const Demande_en_attente& d) {
    // Not noted, the request's answer is still read at the label's next request.
    if (formula::Execute_formulation(
            QStringLiteral("Insert into ") + Table_attente() +
                QStringLiteral("(CODE_USINE,CODE_ORBEN_BASE,CODE_GESCOM_BASE,CODE_SUPPLEMENTATION,"
                               "NOM_FORMULE_SUPPLEMENTEE,CODE_ETIQUETTE,MINERAL,CODE_COMMANDE,NO_LIGNE,DATE_DEMANDE,"
                               "VERSION_ETIQUETTE) values(?,?,?,?,?,?,0,0,0,TO_DATE(?,'dd/mm/yyyy hh24:mi:ss'),?)"),
            {formula::Site_lie(d.site), Texte_ou_nul(d.base), Texte_ou_nul(d.code_gestion_base),
             Texte_ou_nul(d.supplementation), Texte_ou_nul(d.nom), d.code_etiquette,
             platform::Maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), d.version_etiquette})
            .value_or(0) != 1)
        foundation::Ecrit_journal(QStringLiteral("Demande de l'étiquette ") + d.code_etiquette +
                                  QStringLiteral(" non notée en attente"));
}

// Uses the same three keys as Existe_attente, with the site passed through Site_lie in the same
// way, so it removes the rows that function finds. Nothing is returned: having no row to delete is
// not treated as an error.
void Supprime_attente(const QString& site, const QString& code_etiquette, int32_t version_etiquette) {
    // Gone either way, as wanted; a failure is journaled.
    static_cast<void>(formula::Execute_formulation(
        QStringLiteral("Delete from ") + Table_attente() +
            QStringLiteral(" where Code_usine = ? and Code_etiquette = ? and Version_etiquette = ?"),
        {formula::Site_lie(site), code_etiquette, version_etiquette}));
}

}  // namespace label_delivery
