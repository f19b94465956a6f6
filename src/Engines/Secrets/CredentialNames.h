#pragma once

#include <QStringList>
#include <QStringView>

// Whether a name says that its value is a credential, in whatever notation it is written
// ("DB_PASSWORD", "dbPassword", "X-Api-Key", "client.secret", "Pass Word"): the one
// credential-word test every syntax of the secret detector, the cards and the masked copies
// share. Pure; safe on any thread.
namespace DesktopWorkspace::CredentialNames {

enum class Kind {
    none,
    password, // a password or passphrase
    secret,   // a token, secret, credential, signature or session
    key,      // a name that only ends in "key" ("cache_key"): secret only when its value reads as one
};

// Whether a text holds a piece of any credential word, in any case: a look that costs no
// allocation, made before the words are read.
bool mayName(QStringView text);

// The words of a name as people write them: split at "_", "-", ".", spaces and where a
// lower-case letter or digit meets an upper-case one, in lower case.
QStringList words(QStringView name);

// What the name's words say its value is. A name whose last word says what the value is
// about rather than the value itself ("token_type", "password_min_length", "secret_file",
// "auth_url") names a setting, not a credential.
Kind kind(QStringView name);

// Whether a value given to a name of that kind is a setting rather than the credential: the
// mode an "auth" names ("auth = basic"), the directory a shell's "PWD" holds.
bool isSettingValue(QStringView name, QStringView value);

} // namespace DesktopWorkspace::CredentialNames
