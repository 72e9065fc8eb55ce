/*
 * Loads libcurl at run time and fills the table of calls that the rest of the web code goes
 * through. The static local runs the lambda once, on the first Curl(), while other threads
 * arriving then wait for it.
 */
#include "backends/web/CurlCalls.h"

#include "backends/OnDemandLibrary.h"

namespace web {

const CurlCalls& Curl() {
    static const CurlCalls calls = [] {
        CurlCalls c;
        backends::OnDemandLibrary curl("libcurl.so.4");
        curl.Find("curl_global_init", c.global_init);
        curl.Find("curl_easy_init", c.easy_init);
        curl.Find("curl_easy_setopt", c.easy_setopt);
        curl.Find("curl_easy_getinfo", c.easy_getinfo);
        curl.Find("curl_easy_strerror", c.easy_strerror);
        curl.Find("curl_easy_cleanup", c.easy_cleanup);
        curl.Find("curl_multi_init", c.multi_init);
        curl.Find("curl_multi_add_handle", c.multi_add_handle);
        curl.Find("curl_multi_perform", c.multi_perform);
        curl.Find("curl_multi_info_read", c.multi_info_read);
        curl.Find("curl_multi_poll", c.multi_poll);
        curl.Find("curl_multi_wakeup", c.multi_wakeup);
        curl.Find("curl_multi_remove_handle", c.multi_remove_handle);
        curl.Find("curl_multi_cleanup", c.multi_cleanup);
        curl.Find("curl_url", c.url);
        curl.Find("curl_url_set", c.url_set);
        curl.Find("curl_url_get", c.url_get);
        curl.Find("curl_url_cleanup", c.url_cleanup);
        curl.Find("curl_free", c.free);
        // Copied before Available() is asked, since that reads this text.
        c.unavailable = curl.Unavailable();
        // Once, before any other call and before any thread uses it.
        if (c.Available() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.unavailable = "libcurl did not start";
        // A failed curl_global_init has also become an `unavailable` text by now, so callers need
        // to test only Available() before using the pointers.
        return c;
    }();
    return calls;
}

}  // namespace web
