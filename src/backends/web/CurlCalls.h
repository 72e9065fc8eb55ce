#pragma once
// The calls of libcurl the web makes (CurlWeb.cpp, Addresses.cpp), opened the
// first time the web is used: a program that never goes on the web (such as
// `arrowduel simulate`) starts without libcurl and the thirty libraries it
// brings (TLS, HTTP/2, LDAP, Kerberos...).
#include <curl/curl.h>

#include <string>

namespace web {

struct CurlCalls {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
    std::string unavailable;  // why there is no libcurl, when there is none

    bool Available() const { return unavailable.empty(); }
};

// Opens libcurl on the first call (thread-safe) and initialises it.
const CurlCalls& Curl();

}  // namespace web
