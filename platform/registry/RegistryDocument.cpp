/*
 * Holds classes, ProgIDs, categories and type libraries as one JSON object, and reads, changes and
 * writes it. Parse runs a Validator over the whole text, which brings identifiers and locale keys
 * to one canonical spelling; after that, lookups and updates can compare plain strings. Each
 * update checks its identifiers before it stores anything and works on copies of a section, so a
 * call refused for a bad identifier leaves the document as it was. Keys that the checks do not
 * know pass through Parse and Serialize. File access is left to the caller, who hands bytes in and
 * gets text back.
 */
#include "RegistryDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace movrel::platform {
namespace {

// The document's layout (see docs/registration-and-activation.md):
//   { "format": "movrel-registry", "version": 1,
//     "classes":       { "{CLSID}": { "kind", "typeName", "progId", "inprocServer",
//                                     "threadingModel", "insertable", "toolboxBitmap",
//                                     "miscStatus", "typeLibrary": {"id", "version"},
//                                     "implementedCategories": ["{CATID}", ...],
//                                     "requiredCategories": ["{CATID}", ...] } },
//     "progIds":       { "ProgID": "{CLSID}" },
//     "categories":    { "{CATID}": { "0x0409": "description" } },
//     "typeLibraries": { "{LIBID}": { "12.0": { "helpString", "helpDirectory", "flags",
//                                              "locales": { "0x0409": "/path" } } } } }
constexpr char kFormatName[] = "movrel-registry";
// The format number Serialize writes. A file with a higher number is still parsed but marked as
// newer, and Serialize then leaves its number alone.
constexpr int kFormatVersion = 1;

const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");
const QString kClasses = QStringLiteral("classes");
const QString kProgIds = QStringLiteral("progIds");
const QString kTypeLibraries = QStringLiteral("typeLibraries");

const QString kKind = QStringLiteral("kind");
const QString kTypeName = QStringLiteral("typeName");
const QString kProgId = QStringLiteral("progId");
const QString kInprocServer = QStringLiteral("inprocServer");
const QString kThreadingModel = QStringLiteral("threadingModel");
const QString kInsertable = QStringLiteral("insertable");
const QString kToolboxBitmap = QStringLiteral("toolboxBitmap");
const QString kMiscStatus = QStringLiteral("miscStatus");
const QString kTypeLibrary = QStringLiteral("typeLibrary");
const QString kId = QStringLiteral("id");
// The same word as the document's own version, but another type: there an integer such as 1, here
// a "major.minor" string such as "12.0".
const QString kLibraryVersion = QStringLiteral("version");
const QString kImplementedCategories = QStringLiteral("implementedCategories");
const QString kRequiredCategories = QStringLiteral("requiredCategories");
const QString kCategories = QStringLiteral("categories");

const QString kHelpString = QStringLiteral("helpString");
const QString kHelpDirectory = QStringLiteral("helpDirectory");
const QString kFlags = QStringLiteral("flags");
const QString kLocales = QStringLiteral("locales");

const char* KindName(ClassKind kind)
{
    switch (kind) {
    case ClassKind::Control:
        return "control";
    case ClassKind::PropertyPage:
        return "propertyPage";
    // Plain leaves the switch and shares the last return, so a value outside the enum would be
    // written as "class" too.
    case ClassKind::Plain:
        break;
    }
    return "class";
}

// Reads back what KindName writes. The match is exact, case included, so "Control" gives nullopt.
// Validator::Class reports that as an error, while FindClass, which also meets entries without a
// kind, falls back to Plain.
std::optional<ClassKind> KindFromName(const QString& name)
{
    if (name == QLatin1String("class"))
        return ClassKind::Plain;
    if (name == QLatin1String("control"))
        return ClassKind::Control;
    if (name == QLatin1String("propertyPage"))
        return ClassKind::PropertyPage;
    return std::nullopt;
}

QString VersionKey(std::uint16_t major, std::uint16_t minor)
{
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

// Accepts two runs of digits around a single dot, each at most 65535: "12.0" gives 12 and 0, while
// "12", "1.2.3", "1." and "70000.0" give nullopt.
std::optional<std::pair<std::uint16_t, std::uint16_t>> ParseVersionKey(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return std::nullopt;
    std::uint16_t numbers[2] = {};
    for (int i = 0; i < 2; ++i) {
        const QString& part = parts[i];
        // Five digits are enough for 65535, and the limit keeps toUInt from overflowing: the
        // largest text let through is "99999", which the range check below turns down.
        if (part.isEmpty() || part.size() > 5)
            return std::nullopt;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        const uint value = part.toUInt();
        if (value > 0xFFFF)
            return std::nullopt;
        numbers[i] = static_cast<std::uint16_t>(value);
    }
    return std::make_pair(numbers[0], numbers[1]);
}

// Pads to at least four upper-case digits: 0x409 becomes "0x0409", and 0x12345 becomes "0x12345".
// Stored locale keys are built here, which gives each locale a single spelling.
QString LocaleKey(std::uint32_t locale)
{
    return QString::asprintf("0x%04X", static_cast<unsigned>(locale));
}

std::optional<std::uint32_t> ParseLocaleKey(const QString& key)
{
    // A lower-case "0x" and one to eight digits. Eight hex digits are the most that fit 32 bits,
    // so the conversion at the end cannot overflow.
    if (!key.startsWith(QLatin1String("0x")) || key.size() < 3 || key.size() > 10)
        return std::nullopt;
    // toLatin1 gives 0 for a character outside Latin-1, which is no hex digit. The cast keeps the
    // argument of isxdigit from being negative, as the C library requires.
    for (QChar c : key.mid(2))
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return std::nullopt;
    return key.mid(2).toUInt(nullptr, 16);
}

// The floor test turns down fractions: 1.5 fails and 1.0 passes. The range is tested before the
// cast because converting a double that does not fit the integer type is undefined. The limits
// used here stay within 32 bits, where a double is exact.
std::optional<std::int64_t> IntegerIn(const QJsonValue& value, std::int64_t low, std::int64_t high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < static_cast<double>(low) || number > static_cast<double>(high))
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

// Validation while parsing: each check brings the value to its canonical form
// or says, with the path of the value, what is wrong with it.
class Validator {
public:
    // The message of the first failure. A check that fails makes its callers return at once, so no
    // later message replaces it.
    std::string error;

    // Returns false every time, so that a check can record its message and leave in one statement.
    // The path is the keys joined by '/', which gives messages such as "registry file:
    // progIds/Shape.1: expected an identifier string".
    bool Fail(const QString& path, const char* what)
    {
        error = "registry file: " + path.toStdString() + ": " + what;
        return false;
    }

    // A missing key arrives as an undefined QJsonValue, which is no string, so a required
    // identifier that is absent is reported here as well. *canonical is written only on success.
    bool Identifier(const QJsonValue& value, const QString& path, QString* canonical)
    {
        if (!value.isString())
            return Fail(path, "expected an identifier string");
        const auto id = CanonicalIdentifier(value.toString().toStdString());
        if (!id)
            return Fail(path, "not an identifier of the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
        *canonical = QString::fromUtf8(*id);
        return true;
    }

    // Only a missing key counts as absent. An explicit null is not a string and is refused;
    // OptionalInteger treats it the same way.
    bool OptionalString(const QJsonObject& object, const QString& key, const QString& path)
    {
        if (object.contains(key) && !object.value(key).isString())
            return Fail(path + QLatin1Char('/') + key, "expected a string");
        return true;
    }

    bool OptionalInteger(const QJsonObject& object, const QString& key, const QString& path, std::int64_t low,
                         std::int64_t high)
    {
        if (object.contains(key) && !IntegerIn(object.value(key), low, high))
            return Fail(path + QLatin1Char('/') + key, "expected an integer in range");
        return true;
    }

    // Re-keys `object` by canonical identifiers; two keys for one identifier are an error.
    bool CanonicalKeys(QJsonObject* object, const QString& path)
    {
        // A second object is filled because the keys themselves change. It also shows up
        // duplicates: a lower-case key without braces and an upper-case key with them are two JSON
        // keys, but may turn out to be one identifier.
        QJsonObject rekeyed;
        for (auto it = object->begin(); it != object->end(); ++it) {
            QString id;
            if (!Identifier(it.key(), path + QLatin1Char('/') + it.key(), &id))
                return false;
            if (rekeyed.contains(id))
                return Fail(path + QLatin1Char('/') + it.key(), "identifier appears twice");
            rekeyed.insert(id, it.value());
        }
        *object = rekeyed;
        return true;
    }

    // Checks the known keys of one class entry and rewrites the identifiers inside it. Each key is
    // optional and unknown ones are left alone, so an entry that holds nothing but categories, as
    // AddClassCategories can create, passes the next Parse.
    bool Class(QJsonObject* entry, const QString& path)
    {
        if (entry->contains(kKind) &&
            (!entry->value(kKind).isString() || !KindFromName(entry->value(kKind).toString())))
            return Fail(path + QStringLiteral("/kind"), "expected \"class\", \"control\" or \"propertyPage\"");
        if (!OptionalString(*entry, kTypeName, path) || !OptionalString(*entry, kProgId, path) ||
            !OptionalString(*entry, kInprocServer, path) || !OptionalString(*entry, kThreadingModel, path))
            return false;
        if (entry->contains(kInsertable) && !entry->value(kInsertable).isBool())
            return Fail(path + QStringLiteral("/insertable"), "expected true or false");
        // These ranges match the types FindClass casts to, std::int32_t for toolboxBitmap and
        // std::uint32_t for miscStatus. A value outside them would make those casts undefined.
        if (!OptionalInteger(*entry, kToolboxBitmap, path, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()) ||
            !OptionalInteger(*entry, kMiscStatus, path, 0, 0xFFFFFFFFLL))
            return false;
        if (entry->contains(kTypeLibrary) && !TypeLibraryReferenceOf(entry, path))
            return false;
        return Categories(entry, kImplementedCategories, path) && Categories(entry, kRequiredCategories, path);
    }

    // A class may lack a typeLibrary, but once it has one, both id and version are required. The
    // reference is edited as a copy, so the canonical id reaches the entry only through the insert
    // at the end.
    bool TypeLibraryReferenceOf(QJsonObject* entry, const QString& path)
    {
        const QString refPath = path + QStringLiteral("/typeLibrary");
        if (!entry->value(kTypeLibrary).isObject())
            return Fail(refPath, "expected an object");
        QJsonObject reference = entry->value(kTypeLibrary).toObject();
        QString id;
        if (!Identifier(reference.value(kId), refPath + QStringLiteral("/id"), &id))
            return false;
        reference.insert(kId, id);
        if (!reference.value(kLibraryVersion).isString() ||
            !ParseVersionKey(reference.value(kLibraryVersion).toString()))
            return Fail(refPath + QStringLiteral("/version"), "expected a version \"major.minor\"");
        entry->insert(kTypeLibrary, reference);
        return true;
    }

    bool Categories(QJsonObject* entry, const QString& key, const QString& path)
    {
        if (!entry->contains(key))
            return true;
        const QString listPath = path + QLatin1Char('/') + key;
        if (!entry->value(key).isArray())
            return Fail(listPath, "expected an array of identifiers");
        QJsonArray canonical;
        for (const QJsonValue& item : entry->value(key).toArray()) {
            QString id;
            if (!Identifier(item, listPath, &id))
                return false;
            // A category listed twice, even in two spellings, is quietly kept once. CanonicalKeys
            // treats a repeated key as an error instead, because there two different values would
            // compete for one identifier.
            if (!canonical.contains(id))
                canonical.append(id);
        }
        entry->insert(key, canonical);
        return true;
    }

    // A map from locale keys to strings, re-keyed by the canonical form of
    // each locale; `notString` says what a value that is no string should be.
    bool LocaleStrings(const QJsonObject& strings, const QString& path, const char* notString, QJsonObject* canonical)
    {
        for (auto it = strings.begin(); it != strings.end(); ++it) {
            const QString itemPath = path + QLatin1Char('/') + it.key();
            const auto locale = ParseLocaleKey(it.key());
            if (!locale)
                return Fail(itemPath, "expected a locale like 0x0409");
            if (!it.value().isString())
                return Fail(itemPath, notString);
            // "0x409" and "0x0409" are two JSON keys for one locale. Without this test the later
            // one would silently replace the other. It works only if the caller passes *canonical
            // in empty.
            if (canonical->contains(LocaleKey(*locale)))
                return Fail(itemPath, "locale appears twice");
            canonical->insert(LocaleKey(*locale), it.value());
        }
        return true;
    }

    // A top-level section of objects keyed by identifiers: the keys are made
    // canonical and `checkEntry` checks each object (and may rewrite it).
    template <class CheckEntry>
    bool IdentifierSection(QJsonObject* root, const QString& key, CheckEntry checkEntry)
    {
        if (!root->contains(key))
            return true;
        if (!root->value(key).isObject())
            return Fail(key, "expected an object");
        // toObject returns a copy. Changes to an entry therefore have to be assigned back to the
        // section, and the section inserted back into the root; leaving out either step would lose
        // the canonical spellings.
        QJsonObject section = root->value(key).toObject();
        // The keys are done first, so that the paths in later messages, and the keys the loop
        // walks over, are already canonical.
        if (!CanonicalKeys(&section, key))
            return false;
        for (auto it = section.begin(); it != section.end(); ++it) {
            const QString path = key + QLatin1Char('/') + it.key();
            if (!it.value().isObject())
                return Fail(path, "expected an object");
            QJsonObject entry = it.value().toObject();
            // Nothing is recorded here: checkEntry must have called Fail itself before it returns
            // false, or Parse would report an empty message.
            if (!checkEntry(&entry, path))
                return false;
            it.value() = entry;
        }
        root->insert(key, section);
        return true;
    }

    bool Classes(QJsonObject* root)
    {
        return IdentifierSection(root, kClasses,
                                 [this](QJsonObject* entry, const QString& path) { return Class(entry, path); });
    }

    // Only the class side of each mapping is made canonical. ProgID keys stay as written, and the
    // class need not be listed under "classes". RemoveClass and RemoveProgIdIfMapsTo later compare
    // these values with a canonical key as plain strings, so the rewriting is needed for them to
    // match.
    bool ProgIds(QJsonObject* root)
    {
        if (!root->contains(kProgIds))
            return true;
        if (!root->value(kProgIds).isObject())
            return Fail(kProgIds, "expected an object");
        QJsonObject progIds = root->value(kProgIds).toObject();
        for (auto it = progIds.begin(); it != progIds.end(); ++it) {
            QString id;
            if (!Identifier(it.value(), kProgIds + QLatin1Char('/') + it.key(), &id))
                return false;
            it.value() = id;
        }
        root->insert(kProgIds, progIds);
        return true;
    }

    // All four known keys may be missing. A version without locales passes here, but
    // FindTypeLibrary finds nothing in it, since the module paths are kept per locale.
    bool TypeLibraryVersion(QJsonObject* version, const QString& path)
    {
        if (!OptionalString(*version, kHelpString, path) || !OptionalString(*version, kHelpDirectory, path) ||
            !OptionalInteger(*version, kFlags, path, 0, 0xFFFFFFFFLL))
            return false;
        if (!version->contains(kLocales))
            return true;
        const QString localesPath = path + QStringLiteral("/locales");
        if (!version->value(kLocales).isObject())
            return Fail(localesPath, "expected an object");
        QJsonObject canonical;
        if (!LocaleStrings(version->value(kLocales).toObject(), localesPath, "expected a module path", &canonical))
            return false;
        version->insert(kLocales, canonical);
        return true;
    }

    // Works on two levels: IdentifierSection takes care of the library identifiers, and the lambda
    // walks the versions below each one. As with entries, a version is copied out, checked and
    // assigned back through the iterator.
    bool TypeLibraries(QJsonObject* root)
    {
        return IdentifierSection(root, kTypeLibraries, [this](QJsonObject* versions, const QString& libPath) {
            for (auto ver = versions->begin(); ver != versions->end(); ++ver) {
                const QString verPath = libPath + QLatin1Char('/') + ver.key();
                if (!ParseVersionKey(ver.key()))
                    return Fail(verPath, "expected a version \"major.minor\"");
                if (!ver.value().isObject())
                    return Fail(verPath, "expected an object");
                QJsonObject version = ver.value().toObject();
                if (!TypeLibraryVersion(&version, verPath))
                    return false;
                ver.value() = version;
            }
            return true;
        });
    }

    // The entry of a category is itself the map from locales to descriptions, so the whole object
    // is replaced by its canonical form.
    bool CategoryDescriptions(QJsonObject* root)
    {
        return IdentifierSection(root, kCategories, [this](QJsonObject* descriptions, const QString& path) {
            QJsonObject canonical;
            if (!LocaleStrings(*descriptions, path, "expected a description", &canonical))
                return false;
            *descriptions = canonical;
            return true;
        });
    }

    // A document with neither format nor version is accepted. Version 2 would set *newer, but the
    // same checks still run, so a newer file must keep the known keys in their known shapes to be
    // readable here. Without a version, *newer keeps the value the caller gave it.
    bool Document(QJsonObject* root, bool* newer)
    {
        // toString gives empty text for a value that is no string, so a number or null as the
        // format is refused too.
        if (root->contains(kFormat) && root->value(kFormat).toString() != QLatin1String(kFormatName))
            return Fail(kFormat, "not a movrel registry file");
        if (root->contains(kVersion)) {
            const auto version = IntegerIn(root->value(kVersion), 1, std::numeric_limits<int>::max());
            if (!version)
                return Fail(kVersion, "expected a positive integer");
            *newer = *version > kFormatVersion;
        }
        return Classes(root) && ProgIds(root) && TypeLibraries(root) && CategoryDescriptions(root);
    }
};

QString RoleKey(CategoryRole role)
{
    return role == CategoryRole::Required ? kRequiredCategories : kImplementedCategories;
}

// ProgIDs keep the spelling they were registered with, yet "Shape.1" and "SHAPE.1" count as the
// same one, so searches among the keys compare them this way.
bool EqualIgnoringAsciiCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Gives the one spelling used for keys and comparisons: upper case, in braces. Both
// "0002e012-0000-0000-c000-000000000046" and the same text in braces become
// "{0002E012-0000-0000-C000-000000000046}". Text with a single brace has 37 characters and fails
// the length test.
std::optional<std::string> CanonicalIdentifier(std::string_view text)
{
    // QUuid also accepts text with trailing garbage and other lengths; only the
    // 36-character form, optionally in braces, is an identifier here.
    std::string_view body = text;
    if (body.size() == 38) {
        if (body.front() != '{' || body.back() != '}')
            return std::nullopt;
        body = body.substr(1, 36);
    }
    if (body.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // At offsets 8, 13, 18 and 23 only a dash will do, and everywhere else only a hex digit,
        // which fixes the groups at 8, 4, 4, 4 and 12 digits.
        if (dash ? c != '-' : !hex)
            return std::nullopt;
    }
    std::string canonical = "{";
    for (char c : body)
        canonical += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    canonical += '}';
    return canonical;
}

// One to 39 characters, a letter first, then letters, digits, '.' and '_': "Shape.Control.1"
// passes, "1Shape" and "Shape-1" do not. PutClass applies this rule to what it stores; Parse only
// asks that a ProgID be a string.
bool IsValidProgId(std::string_view progId)
{
    if (progId.empty() || progId.size() > 39)
        return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(progId.front()))
        return false;
    for (char c : progId)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_')
            return false;
    return true;
}

// The state behind a document. The methods rely on the identifiers and locale keys in root being
// canonical: Parse sees to it for text read in, and each Put or Add method for what it inserts.
struct RegistryDocument::Data {
    QJsonObject root;
    bool newerFormat = false;

    // Returns a copy, and an empty object when the section is missing, so callers need no test for
    // that. Changes to the copy take effect only through SetSection.
    QJsonObject Section(const QString& key) const { return root.value(key).toObject(); }
    void SetSection(const QString& key, const QJsonObject& section)
    {
        // An empty section is dropped, so that removing the last class or library leaves no empty
        // object behind in the written file.
        if (section.isEmpty())
            root.remove(key);
        else
            root.insert(key, section);
    }

    // The ProgID key that maps `progId`, matched exactly first, then ignoring case.
    std::optional<QString> ProgIdKey(const QString& progId) const
    {
        const QJsonObject progIds = Section(kProgIds);
        if (progIds.contains(progId))
            return progId;
        // Returns the key as it is stored, not as it was asked for, so that the caller can use it
        // to look up the value. With several spellings in a parsed file, the first in key order is
        // taken.
        for (auto it = progIds.begin(); it != progIds.end(); ++it)
            if (EqualIgnoringAsciiCase(it.key(), progId))
                return it.key();
        return std::nullopt;
    }

    // The class is compared as well because MapProgId lets another class take a ProgID over. Its
    // new owner must not lose the mapping when the old one is changed or removed.
    void RemoveProgIdIfMapsTo(const QString& progId, const QString& classId)
    {
        QJsonObject progIds = Section(kProgIds);
        for (auto it = progIds.begin(); it != progIds.end();) {
            if (EqualIgnoringAsciiCase(it.key(), progId) && it.value().toString() == classId)
                it = progIds.erase(it);
            else
                ++it;
        }
        SetSection(kProgIds, progIds);
    }

    // The latest registration wins. Every spelling of the ProgID is removed first, whichever class
    // it maps to: after "Shape.1" and then "SHAPE.1" are mapped, only "SHAPE.1" is left.
    void MapProgId(const QString& progId, const QString& classId)
    {
        QJsonObject progIds = Section(kProgIds);
        for (auto it = progIds.begin(); it != progIds.end();) {
            if (EqualIgnoringAsciiCase(it.key(), progId))
                it = progIds.erase(it);
            else
                ++it;
        }
        progIds.insert(progId, classId);
        SetSection(kProgIds, progIds);
    }
};

// The constructors, assignments and destructor are defined here, after Data, because creating,
// copying and deleting a Data need its full definition.
RegistryDocument::RegistryDocument() : m_data(std::make_unique<Data>()) {}
RegistryDocument::~RegistryDocument() = default;
// Copies the Data itself, not the pointer, so that changing one document does not show in the
// other. Qt shares the JSON behind the copies until one of them is changed, which keeps this
// cheap.
RegistryDocument::RegistryDocument(const RegistryDocument& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
RegistryDocument& RegistryDocument::operator=(const RegistryDocument& other)
{
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}
// A document that has been moved from holds no Data. It may be destroyed or be the target of a
// move, but its other methods would dereference a null pointer.
RegistryDocument::RegistryDocument(RegistryDocument&&) noexcept = default;
RegistryDocument& RegistryDocument::operator=(RegistryDocument&&) noexcept = default;

std::optional<RegistryDocument> RegistryDocument::Parse(std::string_view bytes, std::string* error)
{
    RegistryDocument document;
    // Empty or blank text stands for an empty registry and has to be caught here, since the JSON
    // parser would report it as an error. fromRawData only borrows the bytes for this test.
    if (QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed().isEmpty())
        return document;

    QJsonParseError parseError{};
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parseError);
    // A null error pointer means the caller does not want the reason, so each failure below tests
    // it before writing.
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = "registry file is not valid JSON: " + parseError.errorString().toStdString() + " at offset " +
                     std::to_string(parseError.offset);
        return std::nullopt;
    }
    if (!json.isObject()) {
        if (error)
            *error = "registry file: expected a JSON object at the top";
        return std::nullopt;
    }
    QJsonObject root = json.object();
    Validator validator;
    bool newer = false;
    if (!validator.Document(&root, &newer)) {
        if (error)
            *error = validator.error;
        return std::nullopt;
    }
    // Reached only when all sections have passed. root is the rewritten copy, not the object as it
    // was read, so canonical spellings are also what Serialize writes later.
    document.m_data->root = root;
    document.m_data->newerFormat = newer;
    return document;
}

// Works on a copy of the root, so the document itself does not change. Because format and version
// are inserted here, even an empty document is written with both.
std::string RegistryDocument::Serialize() const
{
    QJsonObject root = m_data->root;
    // A newer file keeps its own format and version. Writing this code's number over it would make
    // content of a later format pass for version 1.
    if (!m_data->newerFormat) {
        root.insert(kFormat, QLatin1String(kFormatName));
        root.insert(kVersion, kFormatVersion);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

bool RegistryDocument::IsFromNewerFormat() const
{
    return m_data->newerFormat;
}

// Reads leniently, because Parse or PutClass has already fixed the types: a missing key becomes an
// empty string, false, or an unset optional. A class known only for its categories is therefore
// found too, with an empty modulePath.
std::optional<ClassRegistration> RegistryDocument::FindClass(std::string_view classId) const
{
    const auto id = CanonicalIdentifier(classId);
    if (!id)
        return std::nullopt;
    const QJsonObject classes = m_data->Section(kClasses);
    const auto found = classes.find(QString::fromUtf8(*id));
    if (found == classes.end())
        return std::nullopt;
    const QJsonObject entry = found.value().toObject();

    ClassRegistration registration;
    registration.classId = *id;
    registration.kind = KindFromName(entry.value(kKind).toString()).value_or(ClassKind::Plain);
    registration.typeName = entry.value(kTypeName).toString().toStdString();
    registration.progId = entry.value(kProgId).toString().toStdString();
    registration.modulePath = entry.value(kInprocServer).toString().toStdString();
    registration.threadingModel = entry.value(kThreadingModel).toString().toStdString();
    registration.insertable = entry.value(kInsertable).toBool();
    if (entry.contains(kToolboxBitmap))
        registration.toolboxBitmap = static_cast<std::int32_t>(entry.value(kToolboxBitmap).toDouble());
    if (entry.contains(kMiscStatus))
        registration.miscStatus = static_cast<std::uint32_t>(entry.value(kMiscStatus).toDouble());
    if (entry.contains(kTypeLibrary)) {
        const QJsonObject reference = entry.value(kTypeLibrary).toObject();
        const auto version = ParseVersionKey(reference.value(kLibraryVersion).toString());
        registration.typeLibrary = TypeLibraryReference{reference.value(kId).toString().toStdString(),
                                                        version ? version->first : std::uint16_t{0},
                                                        version ? version->second : std::uint16_t{0}};
    }
    for (const QJsonValue& category : entry.value(kImplementedCategories).toArray())
        registration.implementedCategories.push_back(category.toString().toStdString());
    for (const QJsonValue& category : entry.value(kRequiredCategories).toArray())
        registration.requiredCategories.push_back(category.toString().toStdString());
    return registration;
}

// QJsonObject returns its keys sorted, so the canonical identifiers come out in a stable order,
// whatever order the classes were added in.
std::vector<std::string> RegistryDocument::ClassIds() const
{
    std::vector<std::string> ids;
    for (const QString& key : m_data->Section(kClasses).keys())
        ids.push_back(key.toStdString());
    return ids;
}

// Adds a class or updates the one already there. The implementedCategories and requiredCategories
// of the registration are not written; those lists change only through AddClassCategories and
// RemoveClassCategories. Returns false, with nothing changed, for a bad class identifier, ProgID
// or library identifier.
bool RegistryDocument::PutClass(const ClassRegistration& registration)
{
    const auto id = CanonicalIdentifier(registration.classId);
    if (!id || (!registration.progId.empty() && !IsValidProgId(registration.progId)))
        return false;
    // The library identifier is checked before anything is stored. The ProgID mapping below is
    // changed before the class is, so a later refusal would leave the two out of step.
    std::optional<std::string> libraryId;
    if (registration.typeLibrary) {
        libraryId = CanonicalIdentifier(registration.typeLibrary->libraryId);
        if (!libraryId)
            return false;
    }
    const QString classKey = QString::fromUtf8(*id);
    QJsonObject classes = m_data->Section(kClasses);
    // Starts from the stored entry, or an empty one for a new class. This keeps its categories,
    // and keys this code does not know, through a repeated registration.
    QJsonObject entry = classes.value(classKey).toObject();

    // When the ProgID changes from "Shape.1" to "Shape.2", or to none, the old mapping goes, or it
    // would still lead to this class. A change of case alone is left to MapProgId, which replaces
    // every spelling.
    const QString oldProgId = entry.value(kProgId).toString();
    if (!oldProgId.isEmpty() && !EqualIgnoringAsciiCase(oldProgId, QString::fromUtf8(registration.progId)))
        m_data->RemoveProgIdIfMapsTo(oldProgId, classKey);

    // An empty string means "not set" in a registration, so the key is removed. Merely skipping it
    // would leave the value of an earlier registration in place.
    auto setOrRemove = [&entry](const QString& key, const std::string& value) {
        if (value.empty())
            entry.remove(key);
        else
            entry.insert(key, QString::fromUtf8(value));
    };
    entry.insert(kKind, QLatin1String(KindName(registration.kind)));
    setOrRemove(kTypeName, registration.typeName);
    setOrRemove(kProgId, registration.progId);
    setOrRemove(kInprocServer, registration.modulePath);
    setOrRemove(kThreadingModel, registration.threadingModel);
    entry.insert(kInsertable, registration.insertable);
    if (registration.toolboxBitmap)
        entry.insert(kToolboxBitmap, *registration.toolboxBitmap);
    else
        entry.remove(kToolboxBitmap);
    // Stored as a double because a value such as 0x80000000 does not fit an int, while a double
    // holds every 32-bit value exactly. As a negative number it would fail the range check of the
    // next Parse.
    if (registration.miscStatus)
        entry.insert(kMiscStatus, static_cast<double>(*registration.miscStatus));
    else
        entry.remove(kMiscStatus);
    // The reference is replaced as a whole, unlike the entry around it, and takes the canonical
    // identifier computed above.
    if (registration.typeLibrary)
        entry.insert(kTypeLibrary, QJsonObject{{kId, QString::fromUtf8(*libraryId)},
                                               {kLibraryVersion, VersionKey(registration.typeLibrary->majorVersion,
                                                                            registration.typeLibrary->minorVersion)}});
    else
        entry.remove(kTypeLibrary);

    classes.insert(classKey, entry);
    m_data->SetSection(kClasses, classes);
    // Done even if the ProgID is the same as before, so that registering a class again takes the
    // mapping back from another class that had claimed it.
    if (!registration.progId.empty())
        m_data->MapProgId(QString::fromUtf8(registration.progId), classKey);
    return true;
}

// Returns whether anything was removed, the class or the mapping. The ProgID stored in the entry
// is not consulted: a mapping goes only if the caller names it in progId. Type libraries the class
// refers to stay registered.
bool RegistryDocument::RemoveClass(std::string_view classId, std::string_view progId)
{
    const auto id = CanonicalIdentifier(classId);
    if (!id)
        return false;
    const QString classKey = QString::fromUtf8(*id);
    bool removed = false;
    QJsonObject classes = m_data->Section(kClasses);
    if (classes.contains(classKey)) {
        classes.remove(classKey);
        m_data->SetSection(kClasses, classes);
        removed = true;
    }
    // Done even when the class is not there, which clears away a mapping left without its class.
    if (!progId.empty()) {
        const auto key = m_data->ProgIdKey(QString::fromUtf8(progId));
        // A ProgID that now belongs to another class is left alone.
        if (key && m_data->Section(kProgIds).value(*key).toString() == classKey) {
            m_data->RemoveProgIdIfMapsTo(*key, classKey);
            removed = true;
        }
    }
    return removed;
}

// Answers from the mapping alone, ignoring case if there is no exact match. It does not look
// whether the class is registered, so FindClass can still return nullopt for the result.
std::optional<std::string> RegistryDocument::ClassIdForProgId(std::string_view progId) const
{
    const auto key = m_data->ProgIdKey(QString::fromUtf8(progId));
    if (!key)
        return std::nullopt;
    return m_data->Section(kProgIds).value(*key).toString().toStdString();
}

// Merges the categories into the list for the role. The class need not be registered: an entry is
// created if there is none, so categories and class may be recorded in either order, and PutClass
// later fills in the same entry.
bool RegistryDocument::AddClassCategories(std::string_view classId, CategoryRole role,
                                          const std::vector<std::string>& categoryIds)
{
    const auto id = CanonicalIdentifier(classId);
    if (!id)
        return false;
    const QString key = RoleKey(role);
    QJsonObject classes = m_data->Section(kClasses);
    QJsonObject entry = classes.value(QString::fromUtf8(*id)).toObject();
    QJsonArray categories = entry.value(key).toArray();
    for (const std::string& category : categoryIds) {
        const auto categoryId = CanonicalIdentifier(category);
        // A bad identifier in the middle of the list loses nothing, because those before it were
        // added only to the local array.
        if (!categoryId)
            return false;
        if (!categories.contains(QString::fromUtf8(*categoryId)))
            categories.append(QString::fromUtf8(*categoryId));
    }
    entry.insert(key, categories);
    classes.insert(QString::fromUtf8(*id), entry);
    m_data->SetSection(kClasses, classes);
    return true;
}

// An unknown class counts as success, since there is nothing to remove, and so does a category
// that is not in the list. Only a malformed identifier gives false.
bool RegistryDocument::RemoveClassCategories(std::string_view classId, CategoryRole role,
                                             const std::vector<std::string>& categoryIds)
{
    const auto id = CanonicalIdentifier(classId);
    if (!id)
        return false;
    // The identifiers are all made canonical before the class is looked up, so a malformed one is
    // reported even if the class is not there, and the search below can compare plain strings.
    std::vector<QString> removing;
    for (const std::string& category : categoryIds) {
        const auto categoryId = CanonicalIdentifier(category);
        if (!categoryId)
            return false;
        removing.push_back(QString::fromUtf8(*categoryId));
    }
    QJsonObject classes = m_data->Section(kClasses);
    if (!classes.contains(QString::fromUtf8(*id)))
        return true;
    const QString key = RoleKey(role);
    QJsonObject entry = classes.value(QString::fromUtf8(*id)).toObject();
    QJsonArray kept;
    for (const QJsonValue& category : entry.value(key).toArray())
        if (std::find(removing.begin(), removing.end(), category.toString()) == removing.end())
            kept.append(category);
    // Removing the key, rather than storing an empty list, is what lets the test below see that
    // nothing else is in the entry.
    if (kept.isEmpty())
        entry.remove(key);
    else
        entry.insert(key, kept);
    // An entry that only held categories goes with its last one.
    if (entry.isEmpty())
        classes.remove(QString::fromUtf8(*id));
    else
        classes.insert(QString::fromUtf8(*id), entry);
    m_data->SetSection(kClasses, classes);
    return true;
}

// Looks for exactly this locale, with no fallback: a description stored only under 0x0409 is not
// found for locale 0. FindTypeLibrary treats 0 differently.
std::optional<std::string> RegistryDocument::CategoryDescription(std::string_view categoryId,
                                                                 std::uint32_t locale) const
{
    const auto id = CanonicalIdentifier(categoryId);
    if (!id)
        return std::nullopt;
    const QJsonObject descriptions = m_data->Section(kCategories).value(QString::fromUtf8(*id)).toObject();
    if (!descriptions.contains(LocaleKey(locale)))
        return std::nullopt;
    return descriptions.value(LocaleKey(locale)).toString().toStdString();
}

// Replaces the description for this locale and keeps those for others. A category not seen before
// gets its entry here.
bool RegistryDocument::PutCategoryDescription(std::string_view categoryId, std::uint32_t locale,
                                              std::string_view description)
{
    const auto id = CanonicalIdentifier(categoryId);
    if (!id)
        return false;
    QJsonObject categories = m_data->Section(kCategories);
    QJsonObject descriptions = categories.value(QString::fromUtf8(*id)).toObject();
    descriptions.insert(LocaleKey(locale), QString::fromUtf8(description));
    categories.insert(QString::fromUtf8(*id), descriptions);
    m_data->SetSection(kCategories, categories);
    return true;
}

// Drops the descriptions in all locales. It returns true even if the category was not there, and
// classes that list the category keep it in their entries.
bool RegistryDocument::RemoveCategory(std::string_view categoryId)
{
    const auto id = CanonicalIdentifier(categoryId);
    if (!id)
        return false;
    QJsonObject categories = m_data->Section(kCategories);
    categories.remove(QString::fromUtf8(*id));
    m_data->SetSection(kCategories, categories);
    return true;
}

// The version must match exactly: when only 12.1 is registered, asking for 12.0 finds nothing, and
// choosing a compatible version is left to the caller. Only the locale has a fallback, and only
// when it is 0.
std::optional<TypeLibraryRegistration> RegistryDocument::FindTypeLibrary(std::string_view libraryId,
                                                                         std::uint16_t majorVersion,
                                                                         std::uint16_t minorVersion,
                                                                         std::uint32_t locale) const
{
    const auto id = CanonicalIdentifier(libraryId);
    if (!id)
        return std::nullopt;
    const QJsonObject versions = m_data->Section(kTypeLibraries).value(QString::fromUtf8(*id)).toObject();
    const QString versionKey = VersionKey(majorVersion, minorVersion);
    if (!versions.contains(versionKey))
        return std::nullopt;
    const QJsonObject version = versions.value(versionKey).toObject();
    const QJsonObject locales = version.value(kLocales).toObject();
    // Locale 0 asks for any locale: the neutral one when it is there, else the first.
    QString localeKey = LocaleKey(locale);
    // With paths for 0x0407 and 0x0409 only, locale 0 first gives the key "0x0000", which is
    // absent, so "0x0407", the first in key order, is used. Any other locale that is missing ends
    // in nullopt below.
    if (locale == 0 && !locales.contains(localeKey) && !locales.isEmpty())
        localeKey = locales.begin().key();
    if (!locales.contains(localeKey))
        return std::nullopt;

    TypeLibraryRegistration registration;
    registration.libraryId = *id;
    registration.majorVersion = majorVersion;
    registration.minorVersion = minorVersion;
    // Reports the locale that was found, not the one asked for, so a caller that passed 0 learns
    // which it got. The parse cannot fail, because stored locale keys have the form LocaleKey
    // writes.
    registration.locale = *ParseLocaleKey(localeKey);
    registration.helpString = version.value(kHelpString).toString().toStdString();
    registration.helpDirectory = version.value(kHelpDirectory).toString().toStdString();
    registration.flags = static_cast<std::uint32_t>(version.value(kFlags).toDouble());
    registration.modulePath = locales.value(localeKey).toString().toStdString();
    return registration;
}

// The module path belongs to one locale; helpString, helpDirectory and flags belong to the
// version. Registering 12.0 for 0x0407 after 0x0409 therefore keeps both paths, but the help texts
// and flags of the second call replace those of the first.
bool RegistryDocument::PutTypeLibrary(const TypeLibraryRegistration& registration)
{
    const auto id = CanonicalIdentifier(registration.libraryId);
    if (!id)
        return false;
    QJsonObject libraries = m_data->Section(kTypeLibraries);
    QJsonObject versions = libraries.value(QString::fromUtf8(*id)).toObject();
    const QString versionKey = VersionKey(registration.majorVersion, registration.minorVersion);
    QJsonObject version = versions.value(versionKey).toObject();

    version.insert(kHelpString, QString::fromUtf8(registration.helpString));
    if (registration.helpDirectory.empty())
        version.remove(kHelpDirectory);
    else
        version.insert(kHelpDirectory, QString::fromUtf8(registration.helpDirectory));
    version.insert(kFlags, static_cast<double>(registration.flags));
    QJsonObject locales = version.value(kLocales).toObject();
    locales.insert(LocaleKey(registration.locale), QString::fromUtf8(registration.modulePath));
    version.insert(kLocales, locales);

    versions.insert(versionKey, version);
    libraries.insert(QString::fromUtf8(*id), versions);
    m_data->SetSection(kTypeLibraries, libraries);
    return true;
}

// Removes one locale of a version, or all of them when locale is 0, and returns whether there was
// something to remove. Here 0 means every locale, not just the neutral one, so a caller that wants
// to keep the others must name its locale.
bool RegistryDocument::RemoveTypeLibrary(std::string_view libraryId, std::uint16_t majorVersion,
                                         std::uint16_t minorVersion, std::uint32_t locale)
{
    const auto id = CanonicalIdentifier(libraryId);
    if (!id)
        return false;
    QJsonObject libraries = m_data->Section(kTypeLibraries);
    QJsonObject versions = libraries.value(QString::fromUtf8(*id)).toObject();
    const QString versionKey = VersionKey(majorVersion, minorVersion);
    if (!versions.contains(versionKey))
        return false;

    QJsonObject version = versions.value(versionKey).toObject();
    QJsonObject locales = version.value(kLocales).toObject();
    bool removed = false;
    if (locale == 0) {
        removed = true;
        locales = QJsonObject();
    } else if (locales.contains(LocaleKey(locale))) {
        locales.remove(LocaleKey(locale));
        removed = true;
    }
    // Levels left empty are removed from the inside out. If 12.0 has 0x0407 and 0x0409, removing
    // 0x0409 keeps the version; removing 0x0407 as well drops the version, then the library if
    // that was its last version, and SetSection drops the section after the last library.
    if (locales.isEmpty()) {
        versions.remove(versionKey);
    } else {
        version.insert(kLocales, locales);
        versions.insert(versionKey, version);
    }
    if (versions.isEmpty())
        libraries.remove(QString::fromUtf8(*id));
    else
        libraries.insert(QString::fromUtf8(*id), versions);
    m_data->SetSection(kTypeLibraries, libraries);
    return removed;
}

}  // namespace movrel::platform
