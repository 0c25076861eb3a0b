# The browser's page and its glue: filled in with the web app.
