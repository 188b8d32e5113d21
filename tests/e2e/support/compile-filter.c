/* Test fixture: compiles content-blocker rules into a WebKit filter store under a given name, as
 * an earlier or another program could have left them there.
 * Usage: quillbox_compile_filter <store folder> <identifier> <rules JSON> */
#include <stdio.h>
#include <string.h>
#include <webkit/webkit.h>

static void on_saved(GObject *store, GAsyncResult *result, gpointer loop) {
  GError *error = NULL;
  WebKitUserContentFilter *filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (filter == NULL) {
    fprintf(stderr, "cannot compile the filter: %s\n", error->message);
    g_error_free(error);
  } else {
    webkit_user_content_filter_unref(filter);
    g_object_set_data(store, "compiled", GINT_TO_POINTER(1));
  }
  g_main_loop_quit(loop);
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s <store folder> <identifier> <rules JSON>\n", argv[0]);
    return 2;
  }
  GMainLoop *loop = g_main_loop_new(NULL, FALSE);
  WebKitUserContentFilterStore *store = webkit_user_content_filter_store_new(argv[1]);
  GBytes *rules = g_bytes_new(argv[3], strlen(argv[3]));
  webkit_user_content_filter_store_save(store, argv[2], rules, NULL, on_saved, loop);
  g_main_loop_run(loop);
  const int compiled = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(store), "compiled"));
  g_bytes_unref(rules);
  g_object_unref(store);
  g_main_loop_unref(loop);
  return compiled ? 0 : 1;
}
