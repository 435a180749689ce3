#include "formats/xml_formula/xml_formula.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "factories/record/factory_record.h"
#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using formula::Type_formule;

QString Cle_formule_xml(const Type_formule& f) {
    return QString::number(f.numero) + foundation::Cadre_droite(int(f.indice_version), 3, QStringLiteral("0"));
}

namespace {

// The document through Qt's XML writer: for the texts the direct writer below leaves to it.
QByteArray Document_qt(const Type_formule& f, const QString& cle, const QString& nom, const QString& date) {
    QByteArray document;
    QXmlStreamWriter x(&document);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("OrbenDocument"));
    x.writeStartElement(QStringLiteral("DocumentHeader"));
    x.writeTextElement(QStringLiteral("SchemaVersion"), QStringLiteral("0.0"));
    x.writeTextElement(QStringLiteral("CreationDate"), date);
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Specifications"));
    x.writeStartElement(QStringLiteral("Specification"));
    x.writeTextElement(QStringLiteral("Id"), cle);
    x.writeTextElement(QStringLiteral("Name"), nom);
    x.writeStartElement(QStringLiteral("Descriptions"));
    x.writeStartElement(QStringLiteral("LanguageDescription"));
    x.writeAttribute(QStringLiteral("Id"), QStringLiteral("FR"));
    x.writeCharacters(nom);
    x.writeEndElement();
    x.writeEndElement();
    x.writeTextElement(QStringLiteral("FactoryId"), nom);
    x.writeStartElement(QStringLiteral("System"));
    x.writeAttribute(QStringLiteral("Id"), QStringLiteral("1"));
    x.writeCharacters(QStringLiteral("System 1"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Formulae"));
    x.writeStartElement(QStringLiteral("Formula"));
    x.writeTextElement(QStringLiteral("Id"), cle);
    x.writeStartElement(QStringLiteral("RawMaterials"));
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        x.writeEmptyElement(QStringLiteral("RawMaterial"));
        x.writeAttribute(QStringLiteral("Id"), QString::number(m.numero_mp));
        x.writeAttribute(QStringLiteral("Name"), m.nom_mp);
        x.writeAttribute(QStringLiteral("PercentageRounded"), platform::CStr(m.pourcentage));
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Nutrients"));
    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& n = f.nutriments[i];
        x.writeEmptyElement(QStringLiteral("Nutrient"));
        x.writeAttribute(QStringLiteral("Id"), QString::number(n.numero_nutriment));
        x.writeAttribute(QStringLiteral("Name"), n.nom_nutriment);
        x.writeAttribute(QStringLiteral("ValueRounded"), platform::CStr(n.valeur));
    }
    x.writeEndElement();
    x.writeEndDocument();
    return document;
}

// Writes a text from `o` on as the XML writer writes it, in UTF-8 with "<", ">", "&" and '"' as
// entities: six bytes at most a character ("&quot;"); gives the end. False in `ok` for a text
// holding a control character, a surrogate or a non-character: those keep the XML writer's own
// handling.
char* Ecrit_echappe(QStringView texte, char* o, bool& ok) {
    const char16_t* const c = texte.utf16();
    const qsizetype n = texte.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time while they are printable ASCII with nothing to escape, as the
    // names of a document mostly are: each unit's low byte. The compares are signed, so that a
    // unit from 0x8000 on counts as below the blank.
    const __m128i blanc = _mm_set1_epi16(0x20), del = _mm_set1_epi16(0x7f);
    const __m128i inf = _mm_set1_epi16('<'), sup = _mm_set1_epi16('>'), et = _mm_set1_epi16('&'),
                  guillemet = _mm_set1_epi16('"');
    const auto simples = [&](qsizetype k, __m128i& u) {
        u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k));
        const __m128i hors = _mm_or_si128(_mm_cmplt_epi16(u, blanc), _mm_cmpgt_epi16(u, del));
        const __m128i a_echapper = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, inf), _mm_cmpeq_epi16(u, sup)),
                                                _mm_or_si128(_mm_cmpeq_epi16(u, et), _mm_cmpeq_epi16(u, guillemet)));
        return _mm_movemask_epi8(_mm_or_si128(hors, a_echapper)) == 0;
    };
    __m128i u;
    for (; i + 8 <= n; i += 8) {
        if (!simples(i, u)) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(u, u));
        o += 8;
    }
    // The last few characters of a text of eight or more, all simple so far: its last eight,
    // over the bytes just written for some of them (one byte a character up to here).
    if (i + 8 > n && i < n && n >= 8 && simples(n - 8, u)) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o - (i - (n - 8))), _mm_packus_epi16(u, u));
        return o + (n - i);
    }
#endif
    // Apart from `ok`, which the bytes written could otherwise alias.
    bool bon = true;
    const auto entite = [&o](const auto& e) { o = Copie_fixe(o, e); };
    for (; i < n && bon; ++i) {
        const char16_t unite = c[i];
        if (unite < 0x80) {
            switch (unite) {
                case u'<': entite("&lt;"); break;
                case u'>': entite("&gt;"); break;
                case u'&': entite("&amp;"); break;
                case u'"': entite("&quot;"); break;
                default:
                    if (unite < 0x20) bon = false;
                    *o++ = char(unite);
            }
        } else if (unite < 0x800) {
            *o++ = char(0xc0 | (unite >> 6));
            *o++ = char(0x80 | (unite & 0x3f));
        } else if (QChar::isSurrogate(unite) || unite >= 0xfffe) {
            bon = false;
        } else {
            *o++ = char(0xe0 | (unite >> 12));
            *o++ = char(0x80 | ((unite >> 6) & 0x3f));
            *o++ = char(0x80 | (unite & 0x3f));
        }
    }
    if (!bon) ok = false;
    return o;
}

// The document written directly as bytes, laid out as Qt's XML writer lays it out with automatic
// formatting (four blanks a level); nothing when a text needs that writer (Ecrit_echappe).
std::optional<QByteArray> Document_direct(const Type_formule& f, const QString& cle, const QString& nom,
                                          const QString& date) {
    QByteArray d;
    bool ok = true;
    {
        Troncon_octets t(d, 640 + 96 * (f.nb_lignes + f.nb_nutriments));
        const auto texte = [&](QStringView valeur) {
            t.Ecrit_au_plus(6 * valeur.size(), [&](char* o) { return Ecrit_echappe(valeur, o, ok); });
        };
        const auto element = [&](const auto& retrait, const auto& nom_element, const QString& valeur) {
            t.Octets(retrait);
            t.Octet('<');
            t.Octets(nom_element);
            t.Octet('>');
            texte(valeur);
            t.Octets("</");
            t.Octets(nom_element);
            t.Octet('>');
        };
        t.Octets("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrbenDocument>\n    <DocumentHeader>");
        element("\n        ", "SchemaVersion", QStringLiteral("0.0"));
        element("\n        ", "CreationDate", date);
        t.Octets("\n    </DocumentHeader>\n    <Specifications>\n        <Specification>");
        element("\n            ", "Id", cle);
        element("\n            ", "Name", nom);
        t.Octets("\n            <Descriptions>\n                <LanguageDescription Id=\"FR\">");
        texte(nom);
        t.Octets("</LanguageDescription>\n            </Descriptions>");
        element("\n            ", "FactoryId", nom);
        t.Octets(
            "\n            <System Id=\"1\">System 1</System>\n        </Specification>\n    </Specifications>"
            "\n    <Formulae>\n        <Formula>");
        element("\n            ", "Id", cle);
        const auto liste = [&](const auto& nom_liste, int nombre, const auto& article) {
            t.Octets("\n            <");
            t.Octets(nom_liste);
            if (nombre == 0) {
                t.Octets("/>");
                return;
            }
            t.Octet('>');
            for (int i = 1; i <= nombre; ++i) article(i);
            t.Octets("\n            </");
            t.Octets(nom_liste);
            t.Octet('>');
        };
        // CStr's text: with the decimal point it is ASCII digits, sign, point and exponent, the
        // same bytes in UTF-8 as in Windows-1252 and nothing to escape.
        const bool point = platform::parametres_regionaux.separateur_decimal == QLatin1String(".");
        // A raw material or a nutrient, its number, its name and its value: one line written in
        // one stretch of room (a document has hundreds), the fixed pieces copied by their known
        // length.
        const auto article = [&](const auto& debut, int numero, const QString& nom_article, const auto& attribut_valeur,
                                 double valeur) {
            const QString valeur_texte = point ? QString() : platform::CStr(valeur);
            const qsizetype place = qsizetype(sizeof debut + sizeof attribut_valeur) + 12 + 24 + 16 +
                                    6 * (nom_article.size() + valeur_texte.size());
            t.Ecrit_au_plus(place, [&](char* o) {
                o = Copie_fixe(o, debut);
                o = Copie_fixe(o, " Id=\"");
                o = std::to_chars(o, o + 12, numero).ptr;
                o = Copie_fixe(o, "\" Name=\"");
                o = Ecrit_echappe(nom_article, o, ok);
                *o++ = '"';
                o = Copie_fixe(o, attribut_valeur);
                o = point ? platform::Ecrit_cstr_point(o, valeur) : Ecrit_echappe(valeur_texte, o, ok);
                return Copie_fixe(o, "\"/>");
            });
        };
        liste("RawMaterials", f.nb_lignes, [&](int i) {
            const auto& m = f.lignes[size_t(i)];
            article("\n                <RawMaterial", m.numero_mp, m.nom_mp, " PercentageRounded=\"", m.pourcentage);
        });
        liste("Nutrients", f.nb_nutriments, [&](int i) {
            const auto& n = f.nutriments[size_t(i)];
            article("\n                <Nutrient", n.numero_nutriment, n.nom_nutriment, " ValueRounded=\"", n.valeur);
        });
        t.Octets("\n        </Formula>\n    </Formulae>\n</OrbenDocument>\n");
    }
    if (!ok) return std::nullopt;
    return d;
}

// The document's creation date, to the second, in local time. The text is made again only when
// the second changes: the conversion to local time reads the time zone's file on every call, and
// a send writes hundreds of documents a second.
QString Date_creation() {
    thread_local qint64 seconde = std::numeric_limits<qint64>::min();
    thread_local QString texte;
    const qint64 maintenant = platform::Maintenant_ms();
    const qint64 s = maintenant / 1000 - (maintenant % 1000 < 0 ? 1 : 0);
    if (s != seconde) {
        texte = platform::Maintenant().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        seconde = s;
    }
    return texte;
}

}  // namespace

QByteArray Document_formule_xml(Type_formule& f) {
    Fusionne_doublons(f);
    const QString cle = Cle_formule_xml(f);
    const QString nom = f.nom.isEmpty() ? cle : f.nom;
    const QString date = Date_creation();
    if (auto d = Document_direct(f, cle, nom, date)) return *std::move(d);
    return Document_qt(f, cle, nom, date);
}

bool Ecrit_formule_XML(Type_formule& f, const QString& chemin) {
    foundation::Ecrit_journal(QStringLiteral("Transfert formule ") + QString::number(f.numero) +
                              QStringLiteral(" en cours..."));
    return Ecrit_fichier_formules(chemin, Document_formule_xml(f));
}

bool Transfert_RJE_XML(const QString& chemin_rje, const QString& cible) {
    if (!Lit_formules_transfert(chemin_rje)) return false;
    auto& formules = formula::formules_lues;
    const bool dossier = cible == factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE;
    bool tout = true;
    QStringList ecrits;
    if (dossier) {
        // One file per formula, each listed: the dispatcher sends and mails every one.
        Noms_pris pris;
        for (auto& f : formules) {
            const QString nom = Nom_fichier_formule(f, QString::number(f.numero), QStringLiteral(".XML"), pris);
            const QString chemin = platform::Avec_separateur_final(cible) + nom;
            if (nom.isEmpty() || !Ecrit_formule_XML(f, chemin)) {
                tout = false;
                continue;
            }
            Note_livree(f, chemin);
            ecrits << chemin;
        }
    } else if (!formules.empty()) {
        // A named file holds one document: the last formula's. The others would each be
        // overwritten by the next, so they are said not sent rather than counted as delivered.
        if (formules.size() > 1) {
            QStringList autres;
            for (size_t i = 0; i + 1 < formules.size(); ++i) autres << QString::number(formules[i].numero);
            const QString texte = QStringLiteral("Le fichier XML ") + cible +
                                  QStringLiteral(" ne contient qu'une formule : seule la dernière (") +
                                  QString::number(formules.back().numero) +
                                  QStringLiteral(") est envoyée, pas les formules ") +
                                  autres.join(QStringLiteral(", ")) + QStringLiteral(" !");
            foundation::Ecrit_journal(texte);
            if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
            tout = false;
        }
        if (Ecrit_formule_XML(formules.back(), cible)) {
            Note_livree(formules.back());
            ecrits << cible;
        } else {
            tout = false;
        }
    }
    Fixe_fichiers_joints(ecrits);
    return tout && !ecrits.isEmpty();
}

}  // namespace formats
