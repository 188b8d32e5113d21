// The engine's floor: the least a GTK 4 window with one WebKitGTK 6.0 view can take to show a page,
// drawn the way the application draws (without a GPU: GTK's cairo renderer with GL off, the page
// without the engine's compositing). The page is one line of text; two animation frames after its
// load it writes the moment into its title, by the page's own clock, as milliseconds since the epoch
// and since its navigation began, and the program prints "shown <epoch> <navigation>" on standard
// output. The program runs until it is ended.
//
// Built by bench/setup.sh; run by bench/compare-startup.mjs.
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit/webkit.h>

static const char page[] =
    "<!doctype html><meta charset=utf-8><title></title><p>Quillbox</p>"
    "<script>addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => {"
    "const now = performance.now(); document.title = `${performance.timeOrigin + now} ${now}`; })));</script>";

static gboolean has_gpu_render_node(void) {
  GDir* dri = g_dir_open("/dev/dri", 0, NULL);
  if (dri == NULL) return FALSE;
  gboolean found = FALSE;
  for (const char* name; !found && (name = g_dir_read_name(dri)) != NULL;) found = g_str_has_prefix(name, "renderD");
  g_dir_close(dri);
  return found;
}

static void print_stamp(WebKitWebView* view, GParamSpec* property, gpointer unused) {
  (void)property;
  (void)unused;
  const char* title = webkit_web_view_get_title(view);
  if (title != NULL && *title != '\0') {
    printf("shown %s\n", title);
    fflush(stdout);
  }
}

static void show_window(GtkApplication* application, gpointer unused) {
  (void)unused;
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitSettings* settings = webkit_settings_new();
  if (!has_gpu_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, NULL));
  g_object_unref(settings);
  g_signal_connect(view, "notify::title", G_CALLBACK(print_stamp), NULL);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, NULL);
  gtk_window_present(GTK_WINDOW(window));
}

int main(int argc, char** argv) {
  if (!has_gpu_render_node()) {
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    g_setenv(gtk_get_minor_version() >= 16 ? "GDK_DISABLE" : "GDK_DEBUG", gtk_get_minor_version() >= 16 ? "gl" : "gl-disable", FALSE);
  }
  GtkApplication* application = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(show_window), NULL);
  int status = g_application_run(G_APPLICATION(application), argc, argv);
  g_object_unref(application);
  return status;
}
