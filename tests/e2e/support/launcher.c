/* Test fixture: a desktop launcher reduced to one button. Its window fills the screen; a click on
 * it starts the program through GIO with GTK's launch context, as a desktop's launcher does, so on
 * Wayland the compositor hands out an activation token for the click and the program gets it in
 * its environment. It tells the test on stdout, a line each, what a user would see of it:
 * "active" and "inactive" as its window gains and loses the keyboard focus, "key NAME" for each
 * key it receives, "launched PID" once the program has started (or "failed MESSAGE").
 * Usage: quillbox_test_launcher <program> */
#include <gtk/gtk.h>
#include <stdio.h>

static void on_active_changed(GtkWindow *window, G_GNUC_UNUSED GParamSpec *property, G_GNUC_UNUSED gpointer data) {
  printf("%s\n", gtk_window_is_active(window) ? "active" : "inactive");
}

static gboolean on_key_pressed(G_GNUC_UNUSED GtkEventControllerKey *controller, guint keyval,
                               G_GNUC_UNUSED guint keycode, G_GNUC_UNUSED GdkModifierType state,
                               G_GNUC_UNUSED gpointer data) {
  printf("key %s\n", gdk_keyval_name(keyval));
  /* Kept from the button, which a space or Return would press. */
  return TRUE;
}

static void on_launched(G_GNUC_UNUSED GAppLaunchContext *context, G_GNUC_UNUSED GAppInfo *info,
                        GVariant *platform_data, G_GNUC_UNUSED gpointer data) {
  gint32 pid = 0;
  g_variant_lookup(platform_data, "pid", "i", &pid);
  printf("launched %d\n", pid);
}

static void on_clicked(GtkButton *button, const char *program) {
  GError *error = NULL;
  GAppInfo *info = g_app_info_create_from_commandline(program, "Quillbox",
                                                      G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION, &error);
  GdkAppLaunchContext *context = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(button)));
  g_signal_connect(context, "launched", G_CALLBACK(on_launched), NULL);
  if (info == NULL || !g_app_info_launch(info, NULL, G_APP_LAUNCH_CONTEXT(context), &error)) {
    printf("failed %s\n", error->message);
    g_error_free(error);
  }
  g_object_unref(context);
  if (info != NULL) g_object_unref(info);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <program>\n", argv[0]);
    return 2;
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  gtk_init();
  GtkWidget *window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Launcher");
  GtkWidget *button = gtk_button_new_with_label("Quillbox");
  g_signal_connect(button, "clicked", G_CALLBACK(on_clicked), argv[1]);
  gtk_window_set_child(GTK_WINDOW(window), button);
  GtkEventController *keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key_pressed), NULL);
  gtk_widget_add_controller(window, keys);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active_changed), NULL);
  /* Filling the screen, the button is under any point the test clicks. */
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_window_present(GTK_WINDOW(window));
  while (g_list_model_get_n_items(gtk_window_get_toplevels()) > 0) g_main_context_iteration(NULL, TRUE);
  return 0;
}
