#pragma once
// The messages and status texts of the file downloader.

namespace zemtal::update::text {

inline constexpr const char* kGettingInformation = "Getting file information";
inline constexpr const char* kNothingToDownload = "Nothing to download!";
inline constexpr const char* kAuthorizationFailed = "Authorization failed!";
// "The file, " + '"' + URL + '"' + " was not found!"
inline constexpr const char* kNotFoundBefore = "The file, ";
inline constexpr const char* kNotFoundAfter = " was not found!";
inline constexpr const char* kNoConnection = "Cannot establish connection.";
inline constexpr const char* kServerResponse = "The server returned the following response:";
inline constexpr const char* kNothing = "<nothing>";
inline constexpr const char* kNoFreeSpace = "There is not enough free space on disk for this file.";
inline constexpr const char* kCannotWrite = "Cannot write file to disk.";
inline constexpr const char* kConnectionReset = "The connection with the server was reset.";

// The installer is kept only when its SHA-256 matches the digest published beside it.
inline constexpr const char* kNoDigest =
    "The installer could not be verified: no SHA-256 digest could be read from %1 (%2). "
    "The downloaded file was deleted.";
inline constexpr const char* kWrongDigest =
    "The installer could not be verified: its SHA-256 digest does not match the one published at %1. "
    "The downloaded file was deleted.";
inline constexpr const char* kTooLarge =
    "The server sent more than %1 bytes without announcing a length; the download was stopped.";

} // namespace zemtal::update::text
