/* Preloaded into orvex by the start-up tests: every path below the prefix in
   ORVEX_TEST_NFS_PREFIX lies on NFS. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/vfs.h>

static int onNfs(const char *path)
{
    const char *prefix = getenv("ORVEX_TEST_NFS_PREFIX");
    /* An empty prefix has to be excluded: strncmp over zero characters returns 0 and would match
       every path. */
    return prefix && *prefix && strncmp(path, prefix, strlen(prefix)) == 0;
}

int statfs(const char *path, struct statfs *buffer)
{
    /* RTLD_NEXT finds the definition after this library's; calling statfs by name would come back
       here. */
    int (*real)(const char *, struct statfs *) = (int (*)(const char *, struct statfs *))dlsym(RTLD_NEXT, "statfs");
    const int result = real(path, buffer);
    /* A failed call keeps its result, and 0x6969 is the number isOnNetworkDevice takes for NFS. */
    if (result == 0 && onNfs(path))
        buffer->f_type = 0x6969;
    return result;
}

/* Code built for 64-bit file offsets calls this name instead. */
int statfs64(const char *path, struct statfs64 *buffer)
{
    int (*real)(const char *, struct statfs64 *) = (int (*)(const char *, struct statfs64 *))dlsym(RTLD_NEXT,
                                                                                                  "statfs64");
    const int result = real(path, buffer);
    if (result == 0 && onNfs(path))
        buffer->f_type = 0x6969;
    return result;
}
