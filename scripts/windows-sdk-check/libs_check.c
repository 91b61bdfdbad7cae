/* Links the Windows MariaDB client and libcurl from the tool chain's cache
 * and uses both: the client connects to the server named on the command line
 * (host port user password) and asks for its version; libcurl must carry
 * Schannel for TLS and FTP, and reads a file through its FILE protocol.
 * Exits non-zero at the first thing that does not work. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <curl/curl.h>
#include <mysql.h>

struct sink { char text[256]; size_t len; };

static size_t collect(char *data, size_t size, size_t count, void *user)
{
    struct sink *s = user;
    size_t n = size * count;
    size_t room = sizeof s->text - 1 - s->len;
    memcpy(s->text + s->len, data, n < room ? n : room);
    s->len += n < room ? n : room;
    s->text[s->len] = '\0';
    return n;
}

static int check_curl(const char *url, const char *expected)
{
    curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    int ftp = 0;
    for (const char *const *p = info->protocols; *p; ++p)
        if (strcmp(*p, "ftp") == 0)
            ftp = 1;
    printf("libcurl %s, TLS %s, FTP %s\n", info->version,
           info->ssl_version ? info->ssl_version : "none", ftp ? "yes" : "no");
    if (!info->ssl_version || !strstr(info->ssl_version, "Schannel") || !ftp)
        return 1;

    struct sink got = {{0}, 0};
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &got);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        printf("libcurl: %s: %s\n", url, curl_easy_strerror(rc));
        return 1;
    }
    printf("libcurl read %s: \"%s\"\n", url, got.text);
    return strcmp(got.text, expected) != 0;
}

static int check_mariadb(const char *host, unsigned port, const char *user,
                         const char *password)
{
    printf("MariaDB client %s\n", mysql_get_client_info());
    MYSQL *db = mysql_init(NULL);
    unsigned timeout = 15;
    mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    if (!mysql_real_connect(db, host, user, password, NULL, port, NULL, 0)) {
        printf("connect: %s\n", mysql_error(db));
        return 1;
    }
    int failed = 1;
    if (mysql_query(db, "SELECT VERSION(), 6 * 7") == 0) {
        MYSQL_RES *res = mysql_store_result(db);
        MYSQL_ROW row = res ? mysql_fetch_row(res) : NULL;
        if (row) {
            printf("server %s, 6 * 7 = %s\n", row[0], row[1]);
            failed = strcmp(row[1], "42") != 0;
        }
        if (res)
            mysql_free_result(res);
    } else {
        printf("query: %s\n", mysql_error(db));
    }
    mysql_close(db);
    return failed;
}

int main(int argc, char **argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: libs_check HOST PORT USER PASSWORD FILE-URL EXPECTED-TEXT\n");
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int failed = check_curl(argv[5], argv[6]);
    curl_global_cleanup();
    failed |= check_mariadb(argv[1], (unsigned)atoi(argv[2]), argv[3], argv[4]) << 1;
    printf(failed ? "FAILED (%d)\n" : "ok\n", failed);
    return failed;
}
