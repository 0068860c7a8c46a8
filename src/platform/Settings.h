#pragma once

#include <QString>
#include <QUrl>

// A deployment's choices: each is read from its KELVARO_* environment variable, else from
// kelvaro.conf in the config folder (same name in lower case without the prefix), else the default.
class Settings
{
public:
    static QString value(const QString &name, const QString &fallback = QString());

    static QString centralUrl();   // ends in "/"
    static QString downloadUrl();  // empty: the update button opens nothing
    static QString bindingUrl();   // empty: the binding request is skipped
    static QString smsSignKey();   // empty or malformed: SMS requests are refused
    static QString nmeaFile();
    static QString micFile();      // empty: the default input device
    static QString wifiBssid();    // empty: ask NetworkManager; "none": no Wi-Fi
    static QString deviceModel();  // empty: the built-in model
    static QString carrier();      // "<network code>:<name>"; empty: the built-in one; "none": no SIM

    // The documents folder: the message stores and the voice note's recording live there.
    static QString documentsFolder();
    static QString configFolder(); // $XDG_CONFIG_HOME/kelvaro
};
